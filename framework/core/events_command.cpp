// The dispatcher's command, timer and hotkey branches.
#include "framework/core/dispatch.h"
#include "framework/core/event_branches.h"
#include "framework/core/events.h"
#include "framework/core/forms.h"
#include "platform/constants.h"

namespace tvx::dispatch {
namespace {

// The match is exact and case-sensitive, so a type has to be spelled as the control record holds
// it.
bool isOneOf(const std::string& type, std::initializer_list<const char*> kinds) {
  for (const char* kind : kinds) {
    if (type == kind) return true;
  }
  return false;
}

// Step 2: a control found by its window; kinds whose chosen action is the main one run
// it here, the others go to their kind's entry point.
void runControlByWindow(int slot, std::uint32_t id, std::uint32_t code) {
  const ControlRecord& c = control(slot);
  const Value action(c.Action);
  if (c.Type == "BUTTON") {
    if (code == 0) {
      // Focus moves first, so the control that had it is told of its loss before the button's
      // action runs.
      platform::os().setFocus(c.Handle);
      DOCONTROLEVENTPROCEDURE(action, slot);
    }
  } else if (isOneOf(c.Type, {"OBUTTON", "LABEL", "HYPERLINK", "IMAGE"})) {
    // Any other code ends here without effect. In the next two branches the code is part of the
    // condition, so a GETBOX with a code other than 0 goes on to controlNotification.
    if (code == 0) DOCONTROLEVENTPROCEDURE(action, slot);
  } else if (isOneOf(c.Type, {"BTNTEXT", "BTNNUMTEXT", "GETBOX"}) && code == 0 && id == 0) {
    DOCONTROLEVENTPROCEDURE(action, slot);
  } else if (c.Type == "RICHEDIT" && code == 1538) {
    DOCONTROLEVENTPROCEDURE(action, slot);
  } else {
    branches::controlNotification(slot, id, code);
  }
}

int findSpinner(platform::Window window) {
  const auto& controls = registry().Controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto& c = controls[i];
    // A spinner is matched by the first of its window handles; the empty test must come before
    // front(). The result counts from 1, and 0 means none.
    if (c.Type == "SPINNER" && !c.details().Handles.empty() &&
        c.details().Handles.front() == window)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace

// The steps run from the most specific match to the least, and the first that finds a control ends
// the search, so one command can't run two controls' actions.
LResult onCommand(Window window, WParam wParam, LParam lParam) {
  const std::uint32_t id = platform::loWord(wParam);
  const std::uint32_t code = platform::hiWord(wParam);

  // 1. Menu items and toolbar buttons, by identifier.
  if (const int slot = findControlById(static_cast<int>(id)); slot != 0) {
    const std::string& type = control(slot).Type;
    // A wParam of 0x00010065 splits into id 101 and code 1: a toolbar button with that id runs, a
    // menu item does not and falls through to step 2.
    if ((type == "MENU" && code == 0) || type == "TOOLBUTTON") {
      DOCONTROLEVENTPROCEDURE(Value(control(slot).Action), slot);
      return 0;
    }
  }

  // 2. Other controls, by window.
  const platform::Window sender(static_cast<std::uintptr_t>(lParam));
  int slot = findControlByHandle(sender);
  // Menu commands carry no window, so the spinner search is left out for a null sender.
  if (slot == 0 && sender) slot = findSpinner(sender);
  if (slot != 0) {
    runControlByWindow(slot, id, code);
    return 0;
  }

  // 3, 4. Radio groups, and the Enter key for the focused control.
  if (sender) branches::radioGroupCommand(window, code, lParam);
  if (id == 1 && code == 0) branches::enterKey(window);
  return 0;
}

LResult onTimer(WParam wParam) {
  // The timer's number is the control's identifier; a tick whose control is no longer found is
  // ignored.
  const int slot = findControlById(static_cast<int>(wParam));
  if (slot != 0) DOCONTROLEVENTPROCEDURE(Value(control(slot).Action), slot, "", 0);
  return 0;
}

LResult onHotKey(WParam wParam) {
  const int slot = findControlById(static_cast<int>(wParam));
  if (slot == 0 || control(slot).Type != "HOTKEY") return 0;
  auto& os = platform::os();
  // A registered hotkey takes the key press before the menu can see it, so an Escape hotkey has to
  // close the open menu here, and its own action is not run.
  if (control(slot).details().Value.whole() == platform::VK_ESCAPE && menuOpen()) {
    os.endMenu();
    return 0;
  }
  // The action runs only while the hotkey's own form is the active window.
  if (control(slot).ParentHandle == os.activeWindow())
    DOCONTROLEVENTPROCEDURE(Value(control(slot).Action), slot);
  return 0;
}

}  // namespace tvx::dispatch
