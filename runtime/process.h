// Program-wide state, kept per simulated process.
//
// Every layer keeps its program-wide values (the registry, the player state, the
// error system's flags) as process-locals. A real build has exactly one process;
// the simulated platform runs several instances of the program one after another
// in one test process and switches between their states.
#pragma once

#include <cstddef>
#include <memory>
#include <typeindex>
#include <vector>

namespace runtime {

// The place of a kind of state in every ProcessState, the same for one type
// wherever it is asked for.
std::size_t processSlot(std::type_index type);

class ProcessState {
 public:
  // Read at nearly every step of the program: a place in a table, no lookup.
  template <class T>
  T& get() {
    static const std::size_t slot = processSlot(typeid(T));
    if (slot >= items_.size()) items_.resize(slot + 1);
    std::shared_ptr<void>& item = items_[slot];
    if (!item) item = std::make_shared<T>();
    return *static_cast<T*>(item.get());
  }

  template <class T>
  void reset() {
    static const std::size_t slot = processSlot(typeid(T));
    if (slot < items_.size()) items_[slot].reset();
  }

 private:
  std::vector<std::shared_ptr<void>> items_;
};

// The state of the process whose code runs now. There is always one.
ProcessState& currentProcess();
// Makes `state` current (nullptr: back to the built-in default); returns the previous one.
ProcessState* switchProcess(ProcessState* state);

template <class T>
T& processLocal() {
  return currentProcess().get<T>();
}

// Makes a state current for a scope.
class ProcessScope {
 public:
  explicit ProcessScope(ProcessState& state) : previous_(switchProcess(&state)) {}
  ~ProcessScope() { switchProcess(previous_); }
  ProcessScope(const ProcessScope&) = delete;
  ProcessScope& operator=(const ProcessScope&) = delete;

 private:
  ProcessState* previous_;
};

}  // namespace runtime
