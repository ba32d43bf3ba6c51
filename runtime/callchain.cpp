#include "runtime/callchain.h"

#include "runtime/process.h"

namespace runtime {
namespace {
struct CallChain {
  std::vector<FrameInfo> frames;  // outermost first
};
std::vector<FrameInfo>& frames() { return processLocal<CallChain>().frames; }
}  // namespace

Frame::Frame(const char* name, int line) : chain_(&frames()) {
  chain_->push_back(FrameInfo{name ? name : "", line});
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
  return {chain.rbegin(), chain.rend()};
}

}  // namespace runtime
