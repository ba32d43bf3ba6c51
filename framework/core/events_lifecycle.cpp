// The dispatcher's close, destroy, activation and focus branches.
#include "framework/core/boxes.h"
#include "framework/core/core_state.h"
#include "framework/core/dispatch.h"
#include "framework/core/events.h"
#include "framework/core/forms.h"
#include "platform/constants.h"

namespace tvx::dispatch {
namespace {

void unregisterAllHotKeys() {
  auto& os = platform::os();
  for (const auto& c : registry().Controls) {
    if (c.Type == "HOTKEY") os.unregisterHotKey(c.ParentHandle, c.Id);
  }
}

// Ends the message loop that activated the form.
void endActivationLoop(int activationId) {
  auto& os = platform::os();
  if (activationId == 0) {
    os.postQuitMessage(0);
    return;
  }
  auto& counters = detail::coreState().groupCounters;
  auto it = counters.find(activationId);
  if (it == counters.end()) return;
  if (--it->second <= 0) {
    counters.erase(it);
    os.postQuitMessage(0);
  }
}

bool focusedControlIsEdit() {
  const int slot = findControlByHandle(platform::os().focusWindow());
  return slot != 0 && control(slot).Type.find("EDIT") != std::string::npos;
}

}  // namespace

LResult onDestroy(Window window) {
  const int slot = findFormByHandle(window);
  if (slot == 0) return 0;
  // The program ends only through the release of all forms: a main window that is
  // destroyed all the same must not end the loop with the release actions unrun.
  if (form(slot).Type == "A") RELEASEALLWINDOWS();
  auto& os = platform::os();
  for (std::size_t i = 0; i < registry().Controls.size(); ++i) {
    const int c = static_cast<int>(i) + 1;
    if (!control(c).Deleted && control(c).ParentHandle == window) releaseControlRecord(c);
  }
  if (form(slot).BrushHandle) os.deleteObject(form(slot).BrushHandle.value);
  if (indexedForm(form(slot).Name) == slot) unindexForm(form(slot).Name);
  endActivationLoop(form(slot).ActivationId);
  clearFormRecord(slot);
  registry().ReleasingForm = false;
  return 0;
}

LResult onClose(Window window, LParam lParam) {
  auto& os = platform::os();
  auto& sys = registry();
  if (os.keyState(platform::VK_ESCAPE) < 0 && focusedControlIsEdit()) return 1;

  const int slot = findFormByHandle(window);
  if (slot == 0) return 0;

  if (form(slot).InteractiveCloseAction.callable()) {
    const Value answer = DOWINDOWEVENTPROCEDURE(Value(form(slot).InteractiveCloseAction), slot,
                                                "WINDOW_ONINTERACTIVECLOSE");
    if (answer.isLogical() && !answer.logical()) return 1;
  }

  const bool isMain = form(slot).Type == "A";
  if (lParam != 1) {  // a close by the user or the system, not by RELEASEWINDOW
    const auto& texts = sys.WindowMessages;
    auto text = [&](std::size_t n) { return n <= texts.size() ? texts[n - 1] : std::string(); };
    switch (sys.InteractiveCloseMode) {
      case 0:
        MSGSTOP(text(3));
        return 1;
      case 2:
        if (!MSGYESNO(text(1), text(2))) return 1;
        break;
      case 3:
        if (isMain && !MSGYESNO(text(1), text(2))) return 1;
        break;
      default:
        break;
    }
  }

  if (!form(slot).AutoRelease) {
    HIDEWINDOW(Value(form(slot).Name));
    return 1;
  }
  if (isMain) RELEASEALLWINDOWS();

  if (form(slot).ReleaseAction.callable()) {
    registry().ReleasingForm = true;
    DOWINDOWEVENTPROCEDURE(Value(form(slot).ReleaseAction), slot, "WINDOW_RELEASE");
  }
  TVX_ONHIDEFOCUSMANAGEMENT(slot);
  return 0;
}

// The session ends (or a termination signal came): handled as a close of the main
// window from outside that nothing may refuse, since the process is ended anyway.
LResult onEndSession(Window window, WParam wParam) {
  if (wParam == 0 || findFormByHandle(window) == 0) return 0;
  // Nobody is left to answer a box, and the system waits only moments.
  endingWithTheSession();
  // A release action that is running (it may be showing a box) finishes on its own;
  // releasing all from inside it would be a framework error instead of a save.
  if (registry().Event.EventType == "WINDOW_RELEASE") return 0;
  RELEASEALLWINDOWS();
}

LResult onActivate(Window window, WParam wParam) {
  const int slot = findFormByHandle(window);
  if (platform::loWord(wParam) != 0) {
    if (slot != 0) platform::os().updateWindow(window);
    return 0;
  }
  if (slot == 0) return 0;
  unregisterAllHotKeys();
  form(slot).FocusedControl = platform::os().focusWindow();
  DOWINDOWEVENTPROCEDURE(Value(form(slot).LostFocusAction), slot, "WINDOW_LOSTFOCUS");
  return 0;
}

LResult onSetFocus(Window window) {
  const int slot = findFormByHandle(window);
  if (slot == 0) return 0;
  auto& os = platform::os();
  auto& sys = registry();
  if (form(slot).Active && form(slot).Type != "X") sys.LastActiveHandle = window;
  unregisterAllHotKeys();
  for (const auto& c : sys.Controls) {
    if (c.Type != "HOTKEY" || c.ParentHandle != window) continue;
    os.registerHotKey(window, c.Id, static_cast<std::uint32_t>(c.PageMap.whole()),
                      static_cast<std::uint32_t>(c.details().Value.whole()));
  }
  DOWINDOWEVENTPROCEDURE(Value(form(slot).GotFocusAction), slot, "WINDOW_GOTFOCUS");
  const platform::Window focused = form(slot).FocusedControl;
  if (focused) os.setFocus(focused);
  return 0;
}

}  // namespace tvx::dispatch
