// Releasing one form (a posted close) and releasing everything (the end of the process).
#include "framework/core/core_state.h"
#include "framework/core/forms.h"
#include "framework/core/run_time_errors.h"
#include "framework/errors/error_system.h"
#include "framework/services/shell.h"
#include "platform/constants.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

const char* const kReleaseInRelease =
    "Release a window in its own ON RELEASE procedure or release the Main Window in any ON "
    "RELEASE procedure is not allowed.";

bool inReleaseAction() { return registry().Event.EventType == "WINDOW_RELEASE"; }

// A close posted by the program: lParam 1 skips the close confirmation.
void postProgramClose(platform::Window window) {
  auto& os = platform::os();
  os.enableWindow(window, true);
  os.postMessage(window, platform::WM_CLOSE, 0, 1);
}

}  // namespace

void RELEASEWINDOW(const Value& name) {
  TVX_ROUTINE("RELEASEWINDOW");
  auto& sys = registry();
  const int savedMode = sys.InteractiveCloseMode;
  sys.InteractiveCloseMode = 1;

  if (!ISWINDOWDEFINED(name))
    MSGTAVRIXERROR("Window: " + detail::nameText(name) + " is not defined.");
  if (!ISWINDOWACTIVE(name))
    MSGTAVRIXERROR("Window: " + detail::nameText(name) + " is not active.");
  const int slot = GETFORMINDEX(name);
  if (inReleaseAction() && slot == sys.Event.EventObjectIndex) MSGTAVRIXERROR(kReleaseInRelease);

  const FormRecord& record = form(slot);
  if (record.Type == "A") {
    if (inReleaseAction()) MSGTAVRIXERROR(kReleaseInRelease);
    RELEASEALLWINDOWS();
  }

  if (record.Type == "M" && record.Handle != sys.ActiveModalHandle) {
    postProgramClose(record.Handle);
  } else {
    // Forms shown over this one now belong to the main form.
    for (auto& other : sys.Forms) {
      if (!other.Deleted && other.ParentHandle == record.Handle && record.Handle)
        other.ParentHandle = sys.MainWindowHandle;
    }
    postProgramClose(record.Handle);
  }
  registry().InteractiveCloseMode = savedMode;
}

void RELEASEALLWINDOWS() {
  TVX_ROUTINE("RELEASEALLWINDOWS");
  if (inReleaseAction()) MSGTAVRIXERROR(kReleaseInRelease);
  detail::releaseAllForms();
}

void detail::releaseAllForms() {
  // Each form's release action runs once, even when a failure inside one of them
  // brings the error system back here: the forms already done are passed over,
  // and the tray icon of the form whose action failed goes all the same.
  for (std::size_t i = 0; i < registry().Forms.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    if (!form(slot).Active) continue;
    if (detail::coreState().releasedSlots.insert(slot).second) {
      DOWINDOWEVENTPROCEDURE(Value(form(slot).ReleaseAction), slot, "WINDOW_RELEASE");
    }
    FormRecord& record = form(slot);
    if (!record.NotifyIconName.empty()) {
      record.NotifyIconName = "";
      if (formSeams().removeTrayIcon) formSeams().removeTrayIcon(record.Handle);
    }
  }

  // Owner-drawn menus are not part of this build; nothing to free for them.
  auto& os = platform::os();
  for (const auto& c : registry().Controls) {
    if (c.Type == "HOTKEY") os.unregisterHotKey(c.ParentHandle, c.Id);
    if (c.Type == "FONT" && c.details().FontHandle) os.deleteObject(c.details().FontHandle);
  }
  EXITPROCESS(0);
}

void removeAllTrayIcons() {
  if (!formSeams().removeTrayIcon) return;
  for (FormRecord& record : registry().Forms) {
    if (record.Deleted || record.NotifyIconName.empty()) continue;
    record.NotifyIconName = "";
    formSeams().removeTrayIcon(record.Handle);
  }
}

}  // namespace tvx
