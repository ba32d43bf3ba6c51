// The message loop, pumping, and the one window procedure of every form window.
#include "framework/core/core_state.h"
#include "framework/core/forms.h"
#include "framework/core/guarded_call.h"
#include "framework/core/run_time_errors.h"
#include "runtime/callchain.h"

namespace tvx {

void DOMESSAGELOOP() {
  TVX_ROUTINE("DOMESSAGELOOP");
  auto& os = platform::os();
  platform::Message message;
  // 0 is the quit message; -1 (a failed wait) also ends the loop instead of spinning.
  while (os.getMessage(message) > 0) {
    const platform::Window active = os.activeWindow();
    if (active && os.isWindow(active) && os.isDialogMessage(active, message)) continue;
    os.translateMessage(message);
    os.dispatchMessage(message);
  }
}

bool PROCESSMESS() {
  auto& os = platform::os();
  platform::Message message;
  if (!os.peekMessage(message, true)) return false;
  os.translateMessage(message);
  os.dispatchMessage(message);
  return true;
}

void PROCESSMESSAGES() {
  TVX_ROUTINE("PROCESSMESSAGES");
  while (PROCESSMESS()) {
  }
}

void SETEVENTSFUNC(const std::string& routineName) {
  auto& state = detail::coreState();
  state.eventsRoutineName = routineName;
  state.eventsRoutine.reset();
}

platform::LResult windowProcedure(platform::Window window, std::uint32_t message,
                                  platform::WParam wParam, platform::LParam lParam) {
  auto& state = detail::coreState();
  if (!state.eventsRoutine) {
    const runtime::Routine* found = runtime::findRoutine(state.eventsRoutineName);
    if (!found || !*found) detail::raiseUndefinedRoutine(state.eventsRoutineName);
    state.eventsRoutine = runtime::Action(*found);
  }
  // Copies: the routine may install another one while it runs.
  const runtime::Action routine = *state.eventsRoutine;
  const std::string routineName = state.eventsRoutineName;
  // Parameters travel as signed numbers of the pointer's width: 32 bits on the
  // Windows build, and on 64-bit systems nothing of a pointer in lParam is lost.
  const runtime::Value result = detail::callGuarded(
      routine,
      {static_cast<long long>(window.value), static_cast<long long>(message),
       static_cast<long long>(static_cast<std::intptr_t>(wParam)), static_cast<long long>(lParam)},
      routineName, false);
  if (result.isNumber() && result.number() != 0) {
    return static_cast<platform::LResult>(result.whole());
  }
  return platform::os().defWindowProc(window, message, wParam, lParam);
}

}  // namespace tvx
