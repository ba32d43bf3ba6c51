// The dispatcher's branches for what the user asks of a form: a scroll of its
// own scroll bars, help on one of its controls, files dropped on it.
#include "framework/core/core_state.h"
#include "framework/core/event_branches.h"
#include "framework/core/guarded_call.h"
#include "platform/constants.h"

namespace tvx::branches {

// Line steps run the line actions; pages, the thumb's end position and (up and
// down only) the top and the bottom run the scroll-box action.
LResult scroll(Window window, std::uint32_t message, WParam wParam, LParam lParam) {
  const int slot = findFormByHandle(window);
  // A scroll bar control (a slider) sends its own handle; those kinds are not built here.
  if (slot == 0 || lParam != 0) return 0;
  const bool vertical = message == platform::WM_VSCROLL;
  const FormRecord& f = form(slot);
  const Action* action = nullptr;
  switch (platform::loWord(wParam)) {
    case platform::SB_LINEUP:
      action = vertical ? &f.ScrollUpAction : &f.ScrollLeftAction;
      break;
    case platform::SB_LINEDOWN:
      action = vertical ? &f.ScrollDownAction : &f.ScrollRightAction;
      break;
    case platform::SB_PAGEUP:
    case platform::SB_PAGEDOWN:
    case platform::SB_THUMBPOSITION:
      action = vertical ? &f.VScrollBoxAction : &f.HScrollBoxAction;
      break;
    case platform::SB_TOP:
    case platform::SB_BOTTOM:
      if (vertical) action = &f.VScrollBoxAction;
      break;
    default:
      break;
  }
  if (action) DOWINDOWEVENTPROCEDURE(Value(*action), slot);
  return 0;
}

// Help on a control: the help file's context pop-up at the control's help id.
LResult help(Window window, LParam lParam) {
  if (findFormByHandle(window) == 0 || lParam == 0) return 0;
  const auto* request = reinterpret_cast<const HelpInfoBlock*>(lParam);
  if (request->contextType != platform::HELPINFO_WINDOW) return 0;
  const int slot = findControlByHandle(Window(request->item));
  if (slot == 0) return 0;
  const Value& id = control(slot).details().HelpId;
  const auto data = static_cast<std::uintptr_t>(id.isNumber() ? id.whole() : 0);
  platform::os().winHelp(window, registry().HelpFile, platform::HELP_CONTEXTPOPUP, data);
  return 0;
}

// The form comes to the front, its drop action gets the names, the drop ends.
LResult dropFiles(Window window, WParam wParam) {
  auto& os = platform::os();
  const int slot = findFormByHandle(window);
  if (slot == 0) {
    os.finishDrop(wParam);  // nobody takes it, but it is freed all the same
    return 0;
  }
  os.setForegroundWindow(window);
  runtime::List names;
  for (std::string& name : os.droppedFiles(wParam)) names.emplace_back(std::move(name));
  // Called directly: the drop action does not change the event context.
  const Action action = form(slot).DropFilesAction;
  if (action.callable())
    detail::callGuarded(action, {Value(std::move(names))}, "WM_DROPFILES", false);
  os.finishDrop(wParam);
  return 0;
}

}  // namespace tvx::branches
