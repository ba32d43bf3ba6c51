// Activating forms: checks, showing, the init action, data refresh, focus, the loop.
#include "framework/core/core_state.h"
#include "framework/core/forms.h"
#include "framework/core/run_time_errors.h"
#include "framework/errors/error_system.h"
#include "platform/constants.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

using detail::nameText;

// Takes forms from defined to active. ACTIVATEWINDOW first checks the running event and the main
// form's state, then sends one name to activateOne and several to activateGroup, and enters the
// message loop unless told not to wait. Each form is marked active before its init action runs,
// and its paint request follows that action. ACTIVATEALLWINDOWS sets the show and release flags of
// the forms and then takes the same path with a list of names.
const char* const kInRelease =
    "ACTIVATE WINDOW: activate windows within an ON RELEASE window procedure is not allowed.";

// Names as a list; a single text counts as a list of one.
List namesOf(const Value& names) {
  if (names.isText()) return {names};
  return names.list();
}

void checkFormToActivate(const Value& name) {
  if (!ISWINDOWDEFINED(name)) MSGTAVRIXERROR("Window: " + nameText(name) + " is not defined.");
  if (ISWINDOWACTIVE(name)) MSGTAVRIXERROR("Window: " + nameText(name) + " already active.");
}

// Split children become active together with their form, without init actions of their own here;
// child slots outside the table are passed over. Dropped files are accepted only when the form has
// an action for them.
void setActive(int slot) {
  FormRecord& record = form(slot);
  record.Active = true;
  for (int childSlot : record.SplitChildren) {
    if (childSlot >= 1 && childSlot <= static_cast<int>(registry().Forms.size()))
      form(childSlot).Active = true;
  }
  if (record.DropFilesAction.callable()) platform::os().dragAcceptFiles(record.Handle, true);
}

void runInitAction(int slot) {
  if (!form(slot).InitAction.callable()) return;
  // Waiting messages are handled before the init action, so the record is looked up again by slot
  // afterwards instead of being held by reference across the call.
  PROCESSMESSAGES();
  // The form may have changed while messages were handled.
  DOWINDOWEVENTPROCEDURE(Value(form(slot).InitAction), slot, "WINDOW_INIT");
  // Automatic rescaling of the form's controls is not part of this build.
}

// Controls of the kinds that show data refresh themselves; none of those kinds is
// part of this build, so only the paint request is made.
void refreshData(int slot) {
  const FormRecord& record = form(slot);
  if (!record.GraphCommands.empty()) {
    platform::os().sendMessage(record.Handle, platform::WM_PAINT, 0, 0);
  }
}

bool focusIsOnControlOf(platform::Window formHandle, platform::Window focused) {
  if (!focused) return false;
  for (const auto& c : registry().Controls) {
    if (c.Deleted || c.ParentHandle != formHandle) continue;
    // A control can own several windows; focus on its main handle or on the first of its own list
    // counts, focus on a later one does not.
    const std::vector<platform::Window>& own = c.details().Handles;
    if (c.Handle == focused || (!own.empty() && own.front() == focused)) return true;
  }
  return false;
}

// Focus goes to the first split child marked as focused. Failing that, a control of the form that
// has the focus already keeps it, so a choice made by the init action stands; otherwise the first
// tab item gets it, if there is one.
void focusForm(int slot) {
  auto& os = platform::os();
  const FormRecord& record = form(slot);
  for (int childSlot : record.SplitChildren) {
    if (childSlot >= 1 && childSlot <= static_cast<int>(registry().Forms.size()) &&
        form(childSlot).SplitChildFocused) {
      os.setFocus(form(childSlot).Handle);
      return;
    }
  }
  if (focusIsOnControlOf(record.Handle, os.focusWindow())) return;
  const platform::Window first = os.nextTabItem(record.Handle, platform::Window(), false);
  if (first) os.setFocus(first);
}

// The time of day in hundredths, moved on while a group of that number is open.
// 0 means "activated alone", so a group never gets it.
int newGroupNumber() {
  const platform::LocalTime t = platform::os().localTime();
  // For example, 01:02:03 and 4 hundredths gives 3723 * 100 + 4 = 372304. Midnight exactly gives
  // 0, which the loop below moves on to 1 or the next number not in use.
  int number = ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
  const auto& counters = detail::coreState().groupCounters;
  while (number == 0 || counters.contains(number)) ++number;
  return number;
}

void activateOne(const Value& name) {
  checkFormToActivate(name);
  const int slot = GETFORMINDEX(name);
  // A modal form is shown through SHOWWINDOW and returns before the ModalActive check, so it can
  // be activated while another modal form is active. The focus step below is left out for it.
  if (form(slot).Type == "M") {
    SHOWWINDOW(name, false);
    setActive(slot);
    runInitAction(slot);
    refreshData(slot);
    return;
  }
  if (registry().ModalActive) {
    MSGTAVRIXERROR("Non Modal Window " + nameText(name) +
                   " can't be activated when a modal window is active.");
  }
  // A NoShow form stays hidden but still becomes active and runs its init action.
  if (!form(slot).NoShow) platform::os().showWindow(form(slot).Handle, platform::SW_SHOW);
  setActive(slot);
  runInitAction(slot);
  refreshData(slot);
  focusForm(slot);
}

void activateGroup(const List& names) {
  if (registry().ModalActive) {
    MSGTAVRIXERROR("Multiple Activation can not be used when a modal window is active.");
  }
  const int group = newGroupNumber();
  // Entered before any form of the group is handled, so the number is already taken if an init
  // action activates another group.
  detail::coreState().groupCounters[group] = static_cast<int>(names.size());
  int visibleModals = 0;
  Value visibleModal;
  for (const Value& name : names) {
    checkFormToActivate(name);
    const int slot = GETFORMINDEX(name);
    if (form(slot).Type == "M" && !form(slot).NoShow) {
      // Hidden modal forms do not count, so a group may hold several of them next to a single
      // visible one.
      if (++visibleModals > 1) {
        MSGTAVRIXERROR("ACTIVATE WINDOW: Only one initially visible modal window is allowed.");
      }
      visibleModal = name;
    }
    form(slot).ActivationId = group;
    if (!form(slot).NoShow) platform::os().showWindow(form(slot).Handle, platform::SW_SHOW);
    setActive(slot);
    runInitAction(slot);
    refreshData(slot);
  }
  // The visible modal form goes through SHOWWINDOW only after every init action of the group has
  // run. Without one, the last form named gets the focus.
  if (visibleModals == 1) {
    SHOWWINDOW(visibleModal, true);
  } else {
    focusForm(GETFORMINDEX(names.back()));
  }
}

}  // namespace

void ACTIVATEWINDOW(const Value& names, const Value& noWait) {
  TVX_ROUTINE("ACTIVATEWINDOW");
  {
    const auto& event = registry().Event;
    if (event.EventType == "WINDOW_RELEASE") MSGTAVRIXERROR(kInRelease);
    if (registry().FormDefinitionOpen)
      MSGTAVRIXERROR("ACTIVATE WINDOW: DEFINE WINDOW Structure is not closed.");
    if (event.EventType == "WINDOW_GOTFOCUS")
      MSGTAVRIXERROR(
          "ACTIVATE WINDOW / Activate(): Not allowed in window's GOTFOCUS event procedure.");
    if (event.EventType == "WINDOW_LOSTFOCUS")
      MSGTAVRIXERROR(
          "ACTIVATE WINDOW / Activate(): Not allowed in window's LOSTFOCUS event procedure.");
  }

  const List list = namesOf(names);
  bool hasMain = false;
  for (const Value& name : list) {
    if (form(GETFORMINDEX(name)).Type == "A") {
      hasMain = true;
      break;
    }
  }
  if (!registry().MainActivated && !hasMain)
    MSGTAVRIXERROR(
        "ACTIVATE WINDOW: Main Window must be activated in the first ACTIVATE WINDOW command.");
  if (registry().MainActivated && hasMain)
    MSGTAVRIXERROR("ACTIVATE WINDOW: Main Window already active.");
  // Set before the forms are activated, so that an init action can itself activate more windows
  // without failing the main window check.
  if (hasMain) registry().MainActivated = true;

  if (list.size() == 1) {
    activateOne(list.front());
  } else if (list.size() > 1) {
    activateGroup(list);
  }

  if (!noWait.isTrue()) DOMESSAGELOOP();
}

void ACTIVATEALLWINDOWS() {
  TVX_ROUTINE("ACTIVATEALLWINDOWS");
  auto& forms = registry().Forms;
  for (const auto& record : forms) {
    if (!record.Deleted && record.Active)
      MSGTAVRIXERROR(
          "ACTIVATE WINDOW ALL: this command should be used at application startup only.");
  }
  List names;
  std::string mainName;
  bool hasMain = false;
  for (auto& record : forms) {
    // Forms of type X and P are left out here; the main form is the only one that will be shown,
    // the others start hidden and without automatic release.
    if (record.Deleted || record.Type == "X" || record.Type == "P") continue;
    if (record.Type == "A") {
      record.NoShow = false;
      record.AutoRelease = true;
      mainName = record.Name;
      hasMain = true;
    } else {
      record.NoShow = true;
      record.AutoRelease = false;
      names.emplace_back(record.Name);
    }
  }
  if (!hasMain) MSGTAVRIXERROR("ACTIVATE WINDOW ALL: Main Window is not defined.");
  if (names.empty()) MSGTAVRIXERROR("ACTIVATE WINDOW ALL: Child windows are not defined.");
  // The main form goes last because a group gives the focus to its last name. With at least one
  // other form in the list, ACTIVATEWINDOW takes the group path.
  names.emplace_back(mainName);
  ACTIVATEWINDOW(names);
}

}  // namespace tvx
