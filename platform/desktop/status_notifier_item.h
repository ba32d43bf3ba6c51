// The tray icon for a StatusNotifierItem host (KDE, Xfce's status tray, waybar,
// swaybar, GNOME's tray extensions): our own item on the session bus, so that
// the icon comes at every size with its theme name, the menu goes as we export
// it, and the wheel (Scroll) reaches the program.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/desktop/dbus_menu.h"
#include "platform/desktop/dbus_types.h"

class QDBusServiceWatcher;

namespace desktop {

class StatusNotifierItem : public QDBusVirtualObject {
 public:
  // Called from the bus's thread.
  struct Handlers {
    std::function<void()> activate;        // a left click
    std::function<void()> secondary;       // a middle click
    std::function<void()> contextMenu;     // the host asks us to show the menu
    std::function<void(int delta)> wheel;  // vertical, in 1/120 of a notch, up positive
    DBusMenu::CommandHandler command;      // an item of the exported menu
  };

  explicit StatusNotifierItem(Handlers handlers);
  ~StatusNotifierItem() override;

  // Registers the item and its menu, and with the watcher (again whenever
  // the watcher starts anew). False when the bus refuses.
  bool start();

  void setIcon(DBusImages images, QString themeName);
  void setToolTip(QString tip);
  void setMenu(std::shared_ptr<ExportedMenu> menu) { menu_.publish(std::move(menu)); }
  void updateMenu(const std::vector<ExportedItemState>& items) { menu_.update(items); }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
  QString introspect(const QString& path) const override;

 private:
  QVariantMap properties() const;
  void signal(const char* name, const QVariantList& args = {});
  void requestName();
  void registerWithWatcher();

  Handlers handlers_;
  DBusMenu menu_;
  QDBusConnection bus_;
  QString service_;
  QDBusServiceWatcher* watcher_ = nullptr;
  bool registered_ = false;
  mutable std::mutex mutex_;
  DBusImages images_;
  QString iconName_;
  QString tip_;
};

// The SNI wheel: a host gives its own steps (120 for a notch, or 1, or pixels);
// each call is at least one notch in its direction.
int wheelNotches(int delta, const QString& orientation);

}  // namespace desktop
