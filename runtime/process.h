// Program-wide state, kept per simulated process.
//
// Every layer keeps its program-wide values (the registry, the player state, the
// error system's flags) as process-locals. A real build has exactly one process;
// the simulated platform runs several instances of the program one after another
// in one test process and switches between their states.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace runtime {

class ProcessState {
 public:
  template <class T>
  T& get() {
    auto it = items_.find(typeid(T));
    if (it == items_.end()) {
      it = items_.emplace(typeid(T), std::shared_ptr<void>(std::make_shared<T>())).first;
    }
    return *static_cast<T*>(it->second.get());
  }

  template <class T>
  void reset() {
    items_.erase(typeid(T));
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> items_;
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
