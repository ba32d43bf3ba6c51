// EVENTS: the dispatcher's message table.
#include "framework/core/events.h"

#include "framework/core/core_state.h"
#include "framework/core/dispatch.h"
#include "framework/core/event_branches.h"
#include "framework/core/forms.h"
#include "framework/core/guarded_call.h"
#include "platform/constants.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

// Positions are signed words: row from the high word, column from the low word.
void storeMousePosition(LParam lParam) {
  auto& sys = registry();
  // The 16-bit cast keeps the sign: a high word of 65526 is stored as row -10, not 65526, so
  // places above or left of the origin stay correct.
  sys.MouseRow = static_cast<std::int16_t>(platform::hiWord(static_cast<std::uintptr_t>(lParam)));
  sys.MouseCol = static_cast<std::int16_t>(platform::loWord(static_cast<std::uintptr_t>(lParam)));
}

// The member pointer picks the action, so one helper serves all form actions. The slot must be a
// found one, not 0; formMessage checks that before any branch gets here.
void runFormAction(int slot, Action FormRecord::*field, const char* eventType = "") {
  DOWINDOWEVENTPROCEDURE(Value(form(slot).*field), slot, eventType);
}

// The position is stored even before the main window is activated; only the action waits for
// MainActivated. With WM_MOVE, lParam holds the corner of the client area, so the stored row and
// column are the window's, not the pointer's.
LResult onMove(int slot, LParam lParam) {
  storeMousePosition(lParam);
  if (registry().MainActivated) runFormAction(slot, &FormRecord::MoveAction);
  return 0;
}

// At most one action runs for a size change, and none before MainActivated. wParam 0 also arrives
// while a border is dragged, so it counts as a restore only for a window without a sizing border;
// with one, SizeAction runs, as it does for any wParam other than 0, 1 and 2.
LResult onSize(Window window, int slot, WParam wParam, LParam lParam) {
  branches::resizeFormParts(slot, wParam, lParam);
  if (registry().MainActivated) {
    const bool sizingBorder = (platform::os().windowStyle(window) & platform::WS_THICKFRAME) != 0;
    if (wParam == 2) {
      runFormAction(slot, &FormRecord::MaximizeAction);
    } else if (wParam == 1) {
      runFormAction(slot, &FormRecord::MinimizeAction);
    } else if (wParam == 0 && !sizingBorder) {
      runFormAction(slot, &FormRecord::RestoreAction);
    } else {
      runFormAction(slot, &FormRecord::SizeAction);
    }
    if (registry().AutoResize) branches::rescaleControls(slot);
  }
  branches::autosizeToolbars(slot);
  return registry().MdiClientHandle ? 1 : 0;
}

void replayGraphCommands(int slot) {
  const std::vector<Action> commands = form(slot).GraphCommands;  // may change while drawing
  // Goes straight to callGuarded and not through a form action runner, so a replayed command gets
  // no event context of its own.
  for (const Action& command : commands) detail::callGuarded(command, {}, "WM_PAINT", false);
}

// The order matters: graph commands of the split children, then the form's own, then the default
// procedure, then the paint action. The default handling validates the update region; without it
// the system would keep sending WM_PAINT.
LResult onPaint(Window window, int slot, WParam wParam, LParam lParam) {
  const std::vector<int> children = form(slot).SplitChildren;
  for (int child : children) {
    // Tested anew for each child, since a command that just ran may have changed the forms. Slots
    // count from 1: with three forms, 0 and 4 are skipped, and so is a deleted form.
    if (child >= 1 && child <= static_cast<int>(registry().Forms.size()) && !form(child).Deleted)
      replayGraphCommands(child);
  }
  replayGraphCommands(slot);
  platform::os().defWindowProc(window, platform::WM_PAINT, wParam, lParam);
  runFormAction(slot, &FormRecord::PaintAction);
  return 1;
}

LResult onGetMinMaxInfo(int slot, LParam lParam) {
  const std::vector<int>& limits = form(slot).MinMaxInfo;
  // The limits are all or nothing: unless there are exactly eight numbers, the system's own values
  // stay in the block. For example {800, 600, 0, 0, 320, 240, 1024, 768} sets a maximized size of
  // 800 by 600 at 0, 0 and lets the user drag between 320 by 240 and 1024 by 768.
  if (limits.size() != 8 || lParam == 0) return 0;
  auto* block = reinterpret_cast<MinMaxInfoBlock*>(lParam);
  block->maxSize = {limits[0], limits[1]};
  block->maxPosition = {limits[2], limits[3]};
  block->minTrackSize = {limits[4], limits[5]};
  block->maxTrackSize = {limits[6], limits[7]};
  return 0;
}

LResult onMouse(int slot, std::uint32_t message, WParam wParam, LParam lParam) {
  auto& sys = registry();
  switch (message) {
    case platform::WM_MOUSEMOVE:
      storeMousePosition(lParam);
      // wParam is a set of key and button flags, and only the left button alone equals 1. With
      // Ctrl held as well it is 9, which runs the move action, not the drag action.
      runFormAction(slot,
                    wParam == 1 ? &FormRecord::MouseDragAction : &FormRecord::MouseMoveAction);
      break;
    case platform::WM_LBUTTONDOWN:
      storeMousePosition(lParam);
      // Set before the action runs, so that a click action, shared by both buttons, can tell left
      // (1) from right (2).
      sys.MouseState = 1;
      runFormAction(slot, &FormRecord::ClickAction);
      break;
    case platform::WM_LBUTTONUP:
      sys.MouseState = 0;
      break;
    case platform::WM_RBUTTONDOWN:
      // With context menus on, a right press changes neither position nor state and runs no click
      // action; WM_CONTEXTMENU then goes to the menu code instead.
      if (!sys.ShowContextMenus) {
        storeMousePosition(lParam);
        sys.MouseState = 2;
        runFormAction(slot, &FormRecord::ClickAction);
      }
      break;
    default:
      break;
  }
  return 0;
}

LResult toMenuCode(Window window, std::uint32_t message, WParam wParam, LParam lParam) {
  const auto& seam = dispatcherSeams().menuMessage;
  // An empty seam answers 0, so these messages may arrive before the menu code has filled it in.
  return seam ? seam(window, message, wParam, lParam) : 0;
}

// Messages that belong to a form: nothing happens for other windows.
LResult formMessage(Window window, std::uint32_t message, WParam wParam, LParam lParam) {
  const int slot = findFormByHandle(window);
  if (slot == 0) return 0;
  switch (message) {
    case platform::WM_MOVE:
      return onMove(slot, lParam);
    case platform::WM_SIZE:
      return onSize(window, slot, wParam, lParam);
    case platform::WM_PAINT:
      return onPaint(window, slot, wParam, lParam);
    case platform::WM_GETMINMAXINFO:
      return onGetMinMaxInfo(slot, lParam);
    default:
      // Takes whatever is not named above. A message newly routed here from EVENTS needs its own
      // case, or onMouse will answer 0 and do nothing.
      return onMouse(slot, message, wParam, lParam);
  }
}

}  // namespace

bool menuOpen() { return detail::coreState().menuOpen; }

// Messages with fixed numbers are sorted by the switch. The two whose numbers are held in the
// registry can't be case labels, so they are compared after it. Whatever matches nothing gets 0.
LResult EVENTS(Window window, std::uint32_t message, WParam wParam, LParam lParam) {
  TVX_ROUTINE("EVENTS");
  using namespace platform;
  switch (message) {
    case WM_CREATE:
      return branches::mdiCreate(window);
    case WM_DESTROY:
      return dispatch::onDestroy(window);
    case WM_MOVE:
    case WM_SIZE:
    case WM_PAINT:
    case WM_GETMINMAXINFO:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
      return formMessage(window, message, wParam, lParam);
    case WM_ACTIVATE:
      return dispatch::onActivate(window, wParam);
    case WM_SETFOCUS:
      return dispatch::onSetFocus(window);
    case WM_CLOSE:
      return dispatch::onClose(window, lParam);
    case WM_QUERYENDSESSION:
      return 1;  // the session may always end: what must be kept is saved at its end
    case WM_ENDSESSION:
      return dispatch::onEndSession(window, wParam);
    case WM_NEXTDLGCTL:
      return branches::nextDialogControl(window, wParam);
    case WM_DRAWITEM:
      // wParam 0: a menu item; otherwise the id of an owner-drawn control.
      return wParam == 0 ? toMenuCode(window, message, wParam, lParam)
                         : branches::drawControl(window, wParam, lParam);
    case WM_MEASUREITEM:
      // Only menu items are measured; for a control's id the answer is 0, although WM_DRAWITEM
      // does pass controls on.
      return wParam == 0 ? toMenuCode(window, message, wParam, lParam) : 0;
    case WM_NOTIFY:
      return branches::notify(window, wParam, lParam);
    case WM_HELP:
      return branches::help(window, lParam);
    case WM_CONTEXTMENU:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
      return toMenuCode(window, message, wParam, lParam);
    case WM_NCACTIVATE:
      return branches::ncActivate(window, wParam, lParam);
    case WM_COMMAND:
      return dispatch::onCommand(window, wParam, lParam);
    case WM_TIMER:
      return dispatch::onTimer(wParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      return branches::scroll(window, message, wParam, lParam);
    case WM_INITMENUPOPUP:
      // onHotKey reads this flag through menuOpen to decide whether Escape closes a menu or runs
      // its action.
      detail::coreState().menuOpen = true;
      return 0;
    case WM_UNINITMENUPOPUP:
      detail::coreState().menuOpen = false;
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      return branches::controlColour(window, message, wParam, lParam);
    case WM_MOUSEWHEEL:
      return branches::mouseWheel(window, wParam, lParam);
    case WM_DROPFILES:
      return branches::dropFiles(window, wParam);
    case WM_HOTKEY:
      return dispatch::onHotKey(wParam);
    case WM_TRAYNOTIFY: {
      const auto& seam = dispatcherSeams().tray;
      return seam ? seam(window, wParam, lParam) : 0;
    }
    default:
      break;
  }
  const std::uint32_t taskbarCreated = registry().TaskbarCreatedMessage;
  // A stored 0 means there is no such number yet. Without the first test, a message numbered 0
  // would match it and be taken for the task bar's notice.
  if (taskbarCreated != 0 && message == taskbarCreated) {
    const auto& seam = dispatcherSeams().taskbarCreated;
    return seam ? seam(window) : 0;
  }
  const std::uint32_t dragListMessage = registry().DragListMessage;
  if (dragListMessage != 0 && message == dragListMessage)
    return branches::dragList(window, wParam, lParam);
  return 0;
}

}  // namespace tvx
