#include "runtime/callchain.h"

#include "runtime/process.h"

namespace runtime {

// The name is copied only when a chain is asked for: frames open and close at
// every routine call.
struct OpenFrame {
  const char* name;
  int line;
};

namespace {
struct CallChain {
  std::vector<OpenFrame> frames;  // outermost first
};
std::vector<OpenFrame>& frames() { return processLocal<CallChain>().frames; }
}  // namespace

Frame::Frame(const char* name, int line) : chain_(&frames()) {
  chain_->push_back(OpenFrame{name ? name : "", line});
}

Frame::~Frame() {
  if (!chain_->empty()) chain_->pop_back();
}

void setCurrentLine(int line) {
  auto& chain = frames();
  if (!chain.empty()) chain.back().line = line;
}

std::vector<FrameInfo> callChain() {
  const auto& chain = frames();
  std::vector<FrameInfo> out;
  out.reserve(chain.size());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    out.push_back(FrameInfo{it->name, it->line});
  return out;
}

}  // namespace runtime
