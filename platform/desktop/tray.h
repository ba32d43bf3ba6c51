// The notification icon on the desktop's tray: our own StatusNotifierItem for a
// host on the session bus, else Qt's icon in an XEmbed system tray (X11).
#pragma once

#include <QDBusPendingCall>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/platform.h"

class QIcon;
class QObject;
class QString;
class QSystemTrayIcon;

namespace desktop {

class MenuTable;
class StatusNotifierItem;

class Tray {
 public:
  using Poster = std::function<void(const platform::Message&)>;
  Tray(Poster post, MenuTable& menus);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // `themeName` names the icon in the desktop's theme, empty when it has none.
  bool add(const platform::TrayIconData& data, const QIcon& icon, const QString& themeName);
  bool modify(const platform::TrayIconData& data, const QIcon& icon, const QString& themeName);
  bool remove(const platform::TrayIconData& data);
  // The icon shown now (`icon`) has `themeName` in the desktop's theme.
  void nameIcon(const QIcon& icon, const QString& themeName);
  void hideNow();  // before the process ends
  platform::Window window() const { return platform::Window{window_.load()}; }
  // True once a tray is there; waits for one that appears late (session start).
  bool waitForTray();
  // Asks the session bus for a StatusNotifierItem host without waiting: the
  // next look for a tray takes the answer.
  void askForHost();

  // How long the first add waits for a tray that appears late (session start).
  void setWaitMs(int ms) { waitMs_ = ms; }

 private:
  bool trayPresent();
  void mouse(std::uint32_t down, std::uint32_t up);
  void wheel(int delta);
  void offerMenu();
  void exportMenu();
  bool shown() const { return icon_ || item_; }

  Poster post_;
  MenuTable& menus_;
  std::unique_ptr<QObject> context_;  // owns the timers and the XEmbed wheel filter
  QSystemTrayIcon* icon_ = nullptr;   // on an XEmbed tray
  QObject* wheelFilter_ = nullptr;
  std::unique_ptr<StatusNotifierItem> item_;
  std::optional<QDBusPendingCall> hostAsked_;
  // Read by the bus's thread, which hands on the item's clicks.
  std::atomic<std::uintptr_t> window_{0};
  std::atomic<std::uint32_t> id_{0};
  std::atomic<std::uint32_t> callback_{0};
  bool statusNotifier_ = false;
  bool found_ = false;  // the last look found a tray: the add after it asks no second time
  bool exportPending_ = false;
  int waitMs_ = 10000;
};

// The tooltip text for Qt: the tip shown as the plain text it is in either kind of tray.
QString trayToolTip(const std::string& tip, bool statusNotifier);

// True when a StatusNotifierItem host is registered on the session bus.
bool statusNotifierHostPresent();

// The tray callback's lParam for a turn of the wheel: the message in the low
// word, the distance (1/120 of a notch, away from the user positive) above it,
// as WM_MOUSEWHEEL carries it.
platform::LParam wheelNotification(int delta);

}  // namespace desktop
