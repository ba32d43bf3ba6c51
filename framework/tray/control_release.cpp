// Releasing a control: its window(s) closed by kind, its record erased.
#include <algorithm>

#include "framework/services/player_control.h"
#include "framework/tray/menu_lifetime.h"
#include "framework/tray/properties.h"
#include "platform/constants.h"

namespace tvx {
namespace {

// Returns a copy with the main handle first, so the list stays usable after the record is erased.
std::vector<platform::Window> windowsOf(const ControlRecord& record) {
  std::vector<platform::Window> windows = record.details().Handles;
  if (record.Handle) windows.insert(windows.begin(), record.Handle);
  return windows;
}

void closeWindows(const ControlRecord& record) {
  for (platform::Window window : windowsOf(record)) RELEASECONTROL(window);
}

// Closes and erases another control of the same form, when it is defined.
void releaseCompanion(const char* name, const Value& formName, int formSlot) {
  // Forms without this companion are normal; the lookup below runs only once the name is known to
  // exist.
  if (!ISCONTROLDEFINED(Value(name), formName)) return;
  const int slot = GETCONTROLINDEX(Value(name), formName);
  closeWindows(control(slot));
  ERASECONTROL(slot, formSlot);
}

// The controls on a tab's pages go with it.
void releaseTabPages(int tabSlot, int formSlot) {
  // A copy, because erasing controls in the loop resets records while the pages are still being
  // walked.
  const List pages = control(tabSlot).PageMap.list();
  for (const Value& page : pages) {
    for (const Value& window : page.list()) {
      const platform::Window handle{static_cast<std::uintptr_t>(window.whole())};
      if (!handle) continue;
      RELEASECONTROL(handle);
      // Slot 0 means no control has this handle; the window has still been closed.
      if (const int slot = findControlByHandle(handle)) ERASECONTROL(slot, formSlot);
    }
  }
}

// Removes the given handles from the page lists of every live tab, so that releasing a tab later
// doesn't send a close to a window that is already gone.
void dropFromTabPages(const std::vector<platform::Window>& windows) {
  for (ControlRecord& record : registry().Controls) {
    if (record.Deleted || record.Type != "TAB" || !record.PageMap.isList()) continue;
    for (Value& page : record.PageMap.list()) {
      if (!page.isList()) continue;
      List& handles = page.list();
      std::erase_if(handles, [&](const Value& handle) {
        return std::any_of(windows.begin(), windows.end(), [&](platform::Window w) {
          return handle.isNumber() && static_cast<std::uintptr_t>(handle.whole()) == w.value;
        });
      });
    }
  }
}

// Removes the name's binding to this slot. It has to run before the record is reset, since it
// reads the name and the Deleted mark from it.
void unbindName(int slot, int formSlot) {
  const std::string& name = control(slot).Name;
  if (name.empty()) return;
  // An invalid or unnamed form slot falls back to the form name found through the control itself.
  const bool formKnown = formSlot > 0 && formSlot <= static_cast<int>(registry().Forms.size()) &&
                         !form(formSlot).Name.empty();
  const std::string formName = formKnown ? form(formSlot).Name : GETPARENTFORMNAME(slot);
  if (formName.empty()) return;
  // A later definition may have taken the name; that binding is not this record's.
  if (indexedControl(formName, name) == slot && !control(slot).Deleted) {
    unindexControl(formName, name);
  }
}

}  // namespace

// Asks the window to close through its system command, as the user's close would. An empty window
// is skipped.
void RELEASECONTROL(platform::Window window) {
  if (window) platform::os().sendMessage(window, platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0);
}

// Closes the control's windows in the way its type needs, takes their handles off the tab pages
// and finally erases the record.
void RELEASECONTROL(const Value& controlName, const Value& formName) {
  const int slot = GETCONTROLINDEX(controlName, formName);
  // The type and window list are copied up front, so that later steps don't depend on the record
  // staying unchanged while windows close.
  const std::string type = control(slot).Type;
  const int formSlot = GETFORMINDEX(formName);
  const std::vector<platform::Window> windows = windowsOf(control(slot));

  if (type == "PLAYER") {
    // Uses the player's own code, which sends WM_CLOSE instead of the system command.
    MCIFUNC(control(slot).Handle, kDestroyPlayer);
  } else if (type == "MESSAGEBAR") {
    for (const char* companion : {"StatusBarKbd", "StatusTimer", "StatusKeyBrd"}) {
      releaseCompanion(companion, formName, formSlot);
    }
    closeWindows(control(slot));
  } else if (type == "TAB") {
    // The page controls go first, while the tab's record still holds the page map that lists them.
    releaseTabPages(slot, formSlot);
    closeWindows(control(slot));
  } else {
    // Spinners and radio groups close each of their windows; menu entries have none.
    closeWindows(control(slot));
  }

  dropFromTabPages(windows);
  ERASECONTROL(slot, formSlot);
}

// Frees what the record owns, then forgets it. Resources, hotkey and name all come before the
// reset because they are found through the record's fields.
void ERASECONTROL(int slot, int formSlot) {
  platform::Platform& os = platform::os();
  ControlRecord& record = control(slot);
  const ControlDetails& details = record.details();
  if (details.FontHandle) os.deleteObject(details.FontHandle);
  if (details.BrushHandle) os.deleteObject(details.BrushHandle);
  // The system knows a hotkey by its window and id, and both are lost once the record is reset.
  if (record.Type == "HOTKEY") os.unregisterHotKey(record.ParentHandle, record.Id);
  unbindName(slot, formSlot);
  menus::forgetControl(slot);
  control(slot) = ControlRecord{};
  // Set after the reset, which would overwrite it; loops over the controls use this mark to skip
  // the slot.
  control(slot).Deleted = true;
  // Comes last, when the slot is already blank and marked as deleted.
  registry().ControlAllocation.erased(registry().Controls, slot);
}

}  // namespace tvx
