#include "framework/tray/tray_icon.h"

#include "framework/services/shell.h"
#include "framework/tray/menu_lifetime.h"
#include "framework/tray/tray_tip.h"
#include "platform/constants.h"
#include "runtime/process.h"

namespace tvx {
namespace {

// Sends one shell record. The icon belongs to the call and is released after
// it, whatever the shell answered.
bool sendNotifyIcon(platform::TrayAction action, platform::Window window, platform::Icon icon,
                    const Value& tip) {
  platform::Platform& os = platform::os();
  platform::TrayIconData data;
  data.window = window;
  data.id = 0;
  data.flags = platform::NIF_MESSAGE | platform::NIF_ICON | platform::NIF_TIP;
  data.callbackMessage = platform::WM_TRAYNOTIFY;
  data.icon = icon;
  data.tip = fitTrayTip(tip.text(), os.pathStyle());
  const bool sent = os.shellNotifyIcon(action, data);
  if (icon) os.destroyIcon(icon);
  return sent;
}

// The framework's own loader: a resource icon at the standard icon size, else an icon file.
platform::Icon defaultTrayIconLoader(std::uintptr_t instance, const std::string& name) {
  if (name.empty()) return platform::Icon{};
  platform::Platform& os = platform::os();
  std::uintptr_t icon =
      os.loadImage(instance, name, platform::ImageType::Icon, 0, 0, platform::LR_DEFAULTSIZE);
  if (!icon) {
    icon = os.loadImage(0, name, platform::ImageType::Icon, 0, 0,
                        platform::LR_LOADFROMFILE | platform::LR_DEFAULTSIZE);
  }
  return platform::Icon{icon};
}

struct LoaderSlot {
  TrayIconLoader loader = defaultTrayIconLoader;
};

TrayIconLoader& installedLoader() { return runtime::processLocal<LoaderSlot>().loader; }

FormRecord& formNamed(const Value& name) { return form(GETFORMINDEX(name)); }

}  // namespace

bool SHOWNOTIFYICON(platform::Window window, bool add, platform::Icon icon, const Value& tip) {
  return sendNotifyIcon(add ? platform::TrayAction::Add : platform::TrayAction::Delete, window,
                        icon, tip);
}

bool CHANGENOTIFYICON(platform::Window window, platform::Icon icon, const Value& tip) {
  return sendNotifyIcon(platform::TrayAction::Modify, window, icon, tip);
}

bool SETNOTIFYICONNAME(const Value& formName, const Value& iconName) {
  FormRecord& record = formNamed(formName);
  record.NotifyIconName = iconName.text();
  // The loader may run application code; read the record again afterwards.
  const platform::Window window = record.Handle;
  const platform::Icon icon = LOADTRAYICON(GETINSTANCE(), iconName.text());
  return CHANGENOTIFYICON(window, icon, Value(formNamed(formName).NotifyIconTooltip));
}

bool SETNOTIFYICONTOOLTIP(const Value& formName, const Value& tip) {
  FormRecord& record = formNamed(formName);
  record.NotifyIconTooltip = tip.text();
  const platform::Window window = record.Handle;
  const std::string iconName = record.NotifyIconName;
  const platform::Icon icon = LOADTRAYICON(GETINSTANCE(), iconName);
  return CHANGENOTIFYICON(window, icon, tip);
}

std::string GETNOTIFYICONNAME(const Value& formName) { return formNamed(formName).NotifyIconName; }

std::string GETNOTIFYICONTOOLTIP(const Value& formName) {
  return formNamed(formName).NotifyIconTooltip;
}

List GETCURSORPOS() {
  const platform::Point point = platform::os().cursorPos();
  return List{point.y, point.x};
}

void TRACKPOPUPMENU(platform::Menu menu, int x, int y, platform::Window window) {
  platform::Platform& os = platform::os();
  os.setForegroundWindow(window);
  // A rebuild while the menu is open must not free the menu under the platform's loop.
  const menus::OnScreen shown(menu);
  os.trackPopupMenu(menu, platform::TPM_LEFTALIGN, x, y, window);
  // A harmless message right after the menu makes the system switch to this
  // window's task, so that the next menu from the icon takes the keyboard and
  // closes again when the user clicks elsewhere.
  os.postMessage(window, platform::WM_NULL, 0, 0);
}

platform::LResult addTrayIconAgain(platform::Window window) {
  const int slot = findFormByHandle(window);
  if (slot == 0 || form(slot).NotifyIconName.empty()) return 0;
  const std::string iconName = form(slot).NotifyIconName;
  const Value tooltip(form(slot).NotifyIconTooltip);
  SHOWNOTIFYICON(window, true, LOADTRAYICON(GETINSTANCE(), iconName), tooltip);
  return 0;
}

void setTrayIconLoader(TrayIconLoader loader) {
  installedLoader() = loader ? std::move(loader) : TrayIconLoader(defaultTrayIconLoader);
}

platform::Icon LOADTRAYICON(std::uintptr_t instance, const std::string& name) {
  return installedLoader()(instance, name);
}

}  // namespace tvx
