// Termination signals, as the desktop build receives them.
#include "platform/portable/session_end.h"

#include "platform/sim/sim_state.h"

namespace sim {

void runNotedSignal(SimPlatform& os, Context& c) {
  if (c.signals.take() == 0) return;
  portable::sendEndOfSession(os, os.endOfSessionWindows(c.id));
  os.exitProcess(0);
}

bool SimPlatform::signal(ProcessId process, const std::string& name) {
  State& s = *state_;
  const auto number = portable::terminationSignal(name);
  Context* c = s.find(process);
  if (!number || !c || c->status.kind != ExitStatus::Kind::Running) return false;
  if (c->signals.note(*number)) return true;
  // A second one: the process ends where it stands.
  if (c == s.current) exitProcess(0);
  if (c->idle) {
    c->exitRequested = true;
    transferTurn(s, *s.current, *c);
    if (c->thread.joinable()) c->thread.join();
  }
  return true;
}

}  // namespace sim
