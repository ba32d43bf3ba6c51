// Binds the tray icon and menu code into the form code and the dispatcher.
#include "framework/core/events.h"
#include "framework/core/forms.h"
#include "framework/services/shell.h"
#include "framework/tray/menu_lifetime.h"
#include "framework/tray/menus.h"
#include "framework/tray/tray_icon.h"

namespace tvx {

void installTrayHandlers() {
  // A fresh registry: the menus of an earlier one are no longer ours to free.
  menus::forgetAll();

  FormSeams& forms = formSeams();
  forms.addTrayIcon = [](platform::Window window, const std::string& iconName,
                         const Value& tooltip) {
    SHOWNOTIFYICON(window, true, LOADTRAYICON(GETINSTANCE(), iconName), tooltip);
  };
  forms.removeTrayIcon = [](platform::Window window) {
    // The form code decides when; the stored name is cleared with the icon.
    const int slot = findFormByHandle(window);
    if (slot != 0) form(slot).NotifyIconName.clear();
    SHOWNOTIFYICON(window, false, platform::Icon{}, Value());
  };

  // Sent to every top-level window when the shell's task bar is made anew.
  registry().TaskbarCreatedMessage = platform::os().registerWindowMessage("TaskbarCreated");

  DispatcherSeams& dispatcher = dispatcherSeams();
  dispatcher.tray = trayNotification;
  dispatcher.taskbarCreated = addTrayIconAgain;
  dispatcher.menuMessage = menuMessage;
}

}  // namespace tvx
