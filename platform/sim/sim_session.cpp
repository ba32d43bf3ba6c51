// Termination signals and media commands, as the desktop build receives them;
// files dropped on a window and help requests, as the system delivers them.
#include <vector>

#include "platform/constants.h"
#include "platform/portable/media_commands.h"
#include "platform/portable/session_end.h"
#include "platform/sim/sim_state.h"

namespace sim {

// Carries outside events into the simulated processes. signal() just notes a first termination
// signal; this function takes the note when the process next runs its message loop, sends the
// end-of-session messages to its windows and exits with 0 if control comes back. Dropped files
// wait in a table under a handle that travels in WM_DROPFILES, until finishDrop() erases them.
void runNotedSignal(SimPlatform& os, SimPlatform::State& s, Context& c) {
  (void)s;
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
  // An idle process waits on its own thread for the turn. The flag is set before the turn goes
  // over, so the thread finds it on waking, and the join makes sure that thread has finished
  // before this returns.
  if (c->idle) {
    c->exitRequested = true;
    transferTurn(s, *s.current, *c);
    if (c->thread.joinable()) c->thread.join();
  }
  return true;
}

bool SimPlatform::mediaCommand(int appCommand) {
  const auto status = state_->playerStatus;
  return status && portable::postMediaCommand(*this, *status, appCommand);
}

void SimPlatform::dropFiles(Window w, const std::vector<std::string>& paths) {
  const std::uintptr_t drop = state_->nextDrop++;
  // Stored before the message is posted, so a handler can already look the paths up by the handle
  // in wParam.
  state_->drops[drop] = paths;
  postMessage(w, platform::WM_DROPFILES, drop, 0);
}

std::size_t SimPlatform::openDrops() const { return state_->drops.size(); }

std::vector<std::string> SimPlatform::droppedFiles(std::uintptr_t drop) {
  auto it = state_->drops.find(drop);
  return it == state_->drops.end() ? std::vector<std::string>{} : it->second;
}

void SimPlatform::finishDrop(std::uintptr_t drop) { state_->drops.erase(drop); }

bool SimPlatform::winHelp(Window w, const std::string& file, std::uint32_t command,
                          std::uintptr_t data) {
  state_->helpRequests.push({w, file, command, data});
  return true;
}

std::vector<SimPlatform::HelpRequest> SimPlatform::helpRequests() const {
  return state_->helpRequests.all();
}

}  // namespace sim
