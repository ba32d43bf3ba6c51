/*
 * Numbers the types used as process-locals and tracks the current ProcessState, with a built-in
 * one as fallback.
 */
#include "runtime/process.h"

#include <mutex>
#include <unordered_map>

namespace runtime {
namespace {
ProcessState& defaultProcess() {
  static ProcessState state;
  return state;
}
ProcessState* current = nullptr;
}  // namespace

std::size_t processSlot(std::type_index type) {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, std::size_t> slots;
  std::lock_guard lock(mutex);
  // The size is read before the insertion: new types get 0, 1, 2, and a known type keeps its
  // number.
  return slots.try_emplace(type, slots.size()).first->second;
}

ProcessState& currentProcess() { return current ? *current : defaultProcess(); }

ProcessState* switchProcess(ProcessState* state) {
  ProcessState* previous = current;
  current = state;
  return previous;
}

}  // namespace runtime
