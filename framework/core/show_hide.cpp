// Showing and hiding forms, and who gets the focus and input after a form is hidden.
#include "framework/core/forms.h"
#include "framework/errors/error_system.h"
#include "platform/constants.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

bool validSlot(int slot) { return slot >= 1 && slot <= static_cast<int>(registry().Forms.size()); }

void enableLiveForms(bool enable) {
  auto& os = platform::os();
  for (const auto& record : registry().Forms) {
    if (!record.Deleted && record.Handle) os.enableWindow(record.Handle, enable);
  }
}

// A modal form takes the input: the others are disabled, it and its split children enabled.
void beginModal(int slot) {
  auto& os = platform::os();
  auto& sys = registry();
  enableLiveForms(false);
  FormRecord& record = form(slot);
  os.enableWindow(record.Handle, true);
  for (int child : record.SplitChildren) {
    if (validSlot(child)) os.enableWindow(form(child).Handle, true);
  }
  platform::Window over = sys.ActiveModalHandle;
  if (!over) over = sys.LastActiveHandle;
  if (!over) over = sys.MainWindowHandle;
  record.ParentHandle = over;
  sys.ModalActive = true;
  sys.ActiveModalHandle = record.Handle;
}

}  // namespace

void SHOWWINDOW(const Value& name, const Value& pump) {
  TVX_ROUTINE("SHOWWINDOW");
  const int slot = GETFORMINDEX(name);
  if (slot == 0) return;
  if (form(slot).Type == "M") beginModal(slot);
  platform::os().showWindow(form(slot).Handle, platform::SW_SHOW);
  // Pumping is on unless false is passed.
  if (!(pump.isLogical() && !pump.logical())) PROCESSMESSAGES();
}

void HIDEWINDOW(const Value& name) {
  TVX_ROUTINE("HIDEWINDOW");
  const int slot = GETFORMINDEX(name);
  if (slot == 0) return;
  auto& os = platform::os();
  const FormRecord& record = form(slot);
  if (!os.isWindowVisible(record.Handle)) return;
  if (record.Type == "M" && record.Handle != registry().ActiveModalHandle)
    MSGTAVRIXERROR("Non top modal windows can't be hide.");
  os.showWindow(record.Handle, platform::SW_HIDE);
  TVX_ONHIDEFOCUSMANAGEMENT(slot);
}

void TVX_ONHIDEFOCUSMANAGEMENT(int formSlot) {
  if (!validSlot(formSlot)) return;
  auto& os = platform::os();
  auto& sys = registry();
  const FormRecord& record = form(formSlot);
  if (record.Type != "M" || record.Handle != sys.ActiveModalHandle) return;
  // The topmost modal form went away: the one it was shown over takes its place.
  const int below = findFormByHandle(record.ParentHandle);
  if (below && form(below).Type == "M" && !form(below).Deleted) {
    sys.ActiveModalHandle = form(below).Handle;
    os.enableWindow(form(below).Handle, true);
  } else {
    sys.ModalActive = false;
    sys.ActiveModalHandle = platform::Window();
    enableLiveForms(true);
  }
  if (record.ParentHandle) os.setFocus(record.ParentHandle);
}

}  // namespace tvx
