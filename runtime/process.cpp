#include "runtime/process.h"

namespace runtime {
namespace {
ProcessState& defaultProcess() {
  static ProcessState state;
  return state;
}
ProcessState* current = nullptr;
}  // namespace

ProcessState& currentProcess() { return current ? *current : defaultProcess(); }

ProcessState* switchProcess(ProcessState* state) {
  ProcessState* previous = current;
  current = state;
  return previous;
}

}  // namespace runtime
