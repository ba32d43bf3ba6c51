// The two action runners: each saves the event context, sets its own, runs, restores.
#include "framework/core/forms.h"
#include "framework/core/guarded_call.h"
#include "framework/core/run_time_errors.h"
#include "runtime/callchain.h"

namespace tvx {

namespace detail {

// Runs the action of a form or control while registry().Event describes it, then puts the earlier
// event context back. Both runners turn down a value that is not callable, copy the action and
// look up names, and only then push the context, fill it in and go through callGuarded. When the
// action throws a std::exception, callGuarded pops the context itself, since the runner's own
// POPEVENTINFO is not reached, and passes the failure to raiseActionFailed with a text naming the
// place.
runtime::Value callGuarded(const runtime::Action& action, const runtime::Args& args,
                           const std::string& where, bool popContext) {
  try {
    return action(args);
  } catch (const std::exception& failure) {
    if (popContext) POPEVENTINFO();
    raiseActionFailed(failure, where);
  }
}

}  // namespace detail

namespace {
bool formExists(int slot) { return slot >= 1 && slot <= static_cast<int>(registry().Forms.size()); }
}  // namespace

Value DOWINDOWEVENTPROCEDURE(const Value& action, int formSlot, const std::string& eventType) {
  TVX_ROUTINE("DOWINDOWEVENTPROCEDURE");
  if (!action.isCallable()) return false;
  const Action run = action.action();  // the record may change while the action runs
  const std::string formName = formExists(formSlot) ? form(formSlot).Name : std::string();
  PUSHEVENTINFO();
  EventInfo& event = registry().Event;
  event.EventFormIndex = formSlot;
  event.EventType = eventType;
  event.EventObjectKind = "W";
  event.EventObjectIndex = formSlot;
  event.EventFormName = formName;
  event.EventControlName = "";
  // A failure is reported under the event type, such as WINDOW_INIT, or under the form's name when
  // the type is empty.
  Value result = detail::callGuarded(run, {}, eventType.empty() ? formName : eventType, true);
  POPEVENTINFO();
  return result;
}

bool DOCONTROLEVENTPROCEDURE(const Value& action, int controlSlot, const std::string& eventType,
                             const Value& argument) {
  TVX_ROUTINE("DOCONTROLEVENTPROCEDURE");
  if (!action.isCallable()) return false;
  const Action run = action.action();
  const bool controlExists =
      controlSlot >= 1 && controlSlot <= static_cast<int>(registry().Controls.size());
  const std::string controlName = controlExists ? control(controlSlot).Name : std::string();
  // The form is found through the control's parent handle; slot 0 stands for no form and leaves
  // its name empty.
  const int formSlot = controlExists ? findFormByHandle(control(controlSlot).ParentHandle) : 0;
  const std::string formName = formSlot ? form(formSlot).Name : std::string();
  PUSHEVENTINFO();
  EventInfo& event = registry().Event;
  event.EventFormIndex = formSlot;
  event.EventObjectKind = "C";
  event.EventObjectIndex = controlSlot;
  event.EventFormName = formName;
  event.EventControlName = controlName;
  const auto& sys = registry();
  // A change reported while its form is still being defined is the control's own set-up.
  const bool skip =
      sys.FormDefinitionOpen && eventType == "CONTROL_ONCHANGE" && !sys.MdiClientHandle;
  if (!skip) {
    // The action gets exactly one argument: nil arrives as 0.
    detail::callGuarded(run, {argument.isNil() ? Value(0) : argument},
                        controlName.empty() ? std::string("CONTROL") : controlName, true);
  }
  POPEVENTINFO();
  // True says that the action was callable, even if it was skipped; its own result is dropped.
  return true;
}

}  // namespace tvx
