// Finding forms and controls by name, and the parent and child tests.
#include <optional>

#include "framework/core/core_state.h"
#include "framework/core/registry.h"
#include "framework/core/run_time_errors.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

// Three outcomes matter to the callers: no value (not a text, or no index entry), a stored 0, and
// a positive slot.
std::optional<int> formEntry(const Value& name) {
  if (!name.isText()) return std::nullopt;
  return indexedForm(name.text());
}

std::optional<int> controlEntry(const Value& controlName, const Value& formName) {
  if (!controlName.isText() || !formName.isText()) return std::nullopt;
  // The index functions take the form name first, the reverse of this file's order; both are
  // strings, so a swap would compile and simply miss.
  return indexedControl(formName.text(), controlName.text());
}

// The slot of a live record, or 0.
int liveForm(std::optional<int> slot) {
  // The range test comes before form(), which raises an error for a slot outside the table. With
  // three forms, 1 to 3 go on to the Deleted test, while 0, 4 and no value give 0.
  if (!slot || *slot < 1 || *slot > static_cast<int>(registry().Forms.size())) return 0;
  return form(*slot).Deleted ? 0 : *slot;
}

int liveControl(std::optional<int> slot) {
  if (!slot || *slot < 1 || *slot > static_cast<int>(registry().Controls.size())) return 0;
  return control(*slot).Deleted ? 0 : *slot;
}

// The slot stored for a control (0 allowed); no entry is a run-time error.
int controlSlot(const char* routine, const Value& controlName, const Value& formName) {
  auto slot = controlEntry(controlName, formName);
  // The raise must not return, since the next line reads the slot unchecked.
  if (!slot) detail::raiseControlNotDefined(routine, controlName, formName);
  return *slot;
}

// Reads one field of a control through `field`, or gives `none` when the stored slot is 0. The
// type of `none` follows from what the reader returns, so both branches agree. Deleted is not
// tested here, unlike in liveControl.
template <class Field>
auto controlField(const char* routine, const Value& controlName, const Value& formName, Field field,
                  decltype(field(std::declval<ControlRecord&>())) none) {
  TVX_ROUTINE(routine);
  // Passing `routine` on makes an undefined control be reported under the public function's name.
  int slot = controlSlot(routine, controlName, formName);
  return slot == 0 ? none : field(control(slot));
}

}  // namespace

// Returns the index's answer as stored, so callers must handle 0 before they use form().
int GETFORMINDEX(const Value& name) {
  TVX_ROUTINE("GETFORMINDEX");
  auto slot = formEntry(name);
  if (!slot) detail::raiseFormNotDefined("GETFORMINDEX", name);
  return *slot;
}

platform::Window GETFORMHANDLE(const Value& name) {
  TVX_ROUTINE("GETFORMHANDLE");
  // An undefined form raises inside GETFORMINDEX, so the error carries that name and not this
  // function's.
  int slot = GETFORMINDEX(name);
  return slot == 0 ? platform::Window() : form(slot).Handle;
}

std::string GETFORMNAME(const Value& name) {
  TVX_ROUTINE("GETFORMNAME");
  const auto& sys = registry();
  // In MDI mode `name` is ignored, so even an undefined one raises no error here.
  if (sys.MdiActive) {
    // The active MDI child, else the frame form itself.
    int active = findFormByHandle(platform::os().activeWindow());
    // The active window may belong to no form, which gives slot 0; testing that first keeps form()
    // from raising.
    if (active != 0 && form(active).Type == "Y") return form(active).Name;
    int frame = detail::coreState().mdiFrameSlot;
    return liveForm(frame) ? form(frame).Name : std::string();
  }
  int slot = GETFORMINDEX(name);
  return slot == 0 ? std::string() : form(slot).Name;
}

std::string GETWINDOWTYPE(const Value& name) {
  TVX_ROUTINE("GETWINDOWTYPE");
  int slot = GETFORMINDEX(name);
  return slot == 0 ? std::string() : form(slot).Type;
}

platform::Window GETFORMTOOLTIPHANDLE(const Value& name) {
  TVX_ROUTINE("GETFORMTOOLTIPHANDLE");
  int slot = GETFORMINDEX(name);
  return slot == 0 ? platform::Window() : form(slot).ToolTipHandle;
}

// Never raises for an unknown name: a non-text, a missing entry, slot 0 and a deleted record all
// give false.
bool ISWINDOWDEFINED(const Value& name) { return liveForm(formEntry(name)) != 0; }

int formSlotByName(const std::string& name) { return liveForm(indexedForm(name)); }

bool ISWINDOWACTIVE(const Value& name) {
  int slot = liveForm(formEntry(name));
  return slot != 0 && form(slot).Active;
}

int GETCONTROLINDEX(const Value& controlName, const Value& formName) {
  TVX_ROUTINE("GETCONTROLINDEX");
  return controlSlot("GETCONTROLINDEX", controlName, formName);
}

platform::Window GETCONTROLHANDLE(const Value& c, const Value& f) {
  return controlField(
      "GETCONTROLHANDLE", c, f, [](ControlRecord& r) { return r.Handle; }, platform::Window());
}

std::string GETCONTROLNAME(const Value& c, const Value& f) {
  return controlField(
      "GETCONTROLNAME", c, f, [](ControlRecord& r) { return r.Name; }, std::string());
}

int GETCONTROLID(const Value& c, const Value& f) {
  return controlField(
      "GETCONTROLID", c, f, [](ControlRecord& r) { return r.Id; }, 0);
}

std::string GETCONTROLTYPE(const Value& c, const Value& f) {
  return controlField(
      "GETCONTROLTYPE", c, f, [](ControlRecord& r) { return r.Type; }, std::string());
}

// Reading through details() yields the neutral value when none was set, without allocating the
// details part.
Value GETCONTROLVALUE(const Value& c, const Value& f) {
  return controlField(
      "GETCONTROLVALUE", c, f, [](ControlRecord& r) { return r.details().Value; }, Value());
}

platform::Window GETCONTROLPARENTHANDLE(const Value& c, const Value& f) {
  return controlField(
      "GETCONTROLPARENTHANDLE", c, f, [](ControlRecord& r) { return r.ParentHandle; },
      platform::Window());
}

platform::Window GETCONTROLCONTAINERHANDLE(const Value& c, const Value& f) {
  return controlField(
      "GETCONTROLCONTAINERHANDLE", c, f,
      [](ControlRecord& r) { return r.details().ContainerHandle; }, platform::Window());
}

// The fallback is an empty list, the same as the default PageMap of a fresh record.
Value GETCONTROLPAGEMAP(const Value& c, const Value& f) {
  return controlField(
      "GETCONTROLPAGEMAP", c, f, [](ControlRecord& r) { return r.PageMap; }, Value(List{}));
}

bool ISCONTROLDEFINED(const Value& controlName, const Value& formName) {
  return liveControl(controlEntry(controlName, formName)) != 0;
}

std::string GETPARENTFORMNAME(int controlSlot) {
  // Checked here because control() would raise; a bad slot gives an empty name instead.
  if (controlSlot < 1 || controlSlot > static_cast<int>(registry().Controls.size())) return "";
  int slot = findFormByHandle(control(controlSlot).ParentHandle);
  return slot == 0 ? std::string() : form(slot).Name;
}

// Searches control records only, so a form's own window gives a null window.
platform::Window GETPARENT(platform::Window window) {
  int slot = findControlByHandle(window);
  return slot == 0 ? platform::Window() : control(slot).ParentHandle;
}

// Tests the direct parent alone: a control whose ParentHandle is another window inside `parent`
// gives false.
bool ISCHILD(platform::Window parent, platform::Window window) {
  int slot = findControlByHandle(window);
  return slot != 0 && control(slot).ParentHandle == parent;
}

}  // namespace tvx
