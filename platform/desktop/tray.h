// The notification icon on the desktop's tray: a StatusNotifierItem host or an
// XEmbed system tray, whichever Qt finds.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/platform.h"

class QIcon;
class QString;
class QMenu;
class QSystemTrayIcon;

namespace desktop {

class MenuTable;

class Tray {
 public:
  using Poster = std::function<void(const platform::Message&)>;
  Tray(Poster post, MenuTable& menus);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  bool add(const platform::TrayIconData& data, const QIcon& icon);
  bool modify(const platform::TrayIconData& data, const QIcon& icon);
  bool remove(const platform::TrayIconData& data);
  void hideNow();  // before the process ends
  platform::Window window() const { return window_; }
  // True once a tray is there; waits for one that appears late (session start).
  bool waitForTray();

  // How long the first add waits for a tray that appears late (session start).
  void setWaitMs(int ms) { waitMs_ = ms; }

 private:
  bool trayPresent();
  void mouse(std::uint32_t down, std::uint32_t up);
  void offerMenu();
  void mirrorMenu();
  void copyInto(QMenu* target, QMenu* source, std::size_t& submenus);
  QMenu* exportedSubmenu(std::size_t index);

  Poster post_;
  MenuTable& menus_;
  QSystemTrayIcon* icon_ = nullptr;
  platform::Window window_;
  std::uint32_t id_ = 0;
  std::uint32_t callback_ = 0;
  bool statusNotifier_ = false;
  bool found_ = false;  // the last look found a tray: the add after it asks no second time
  // What a StatusNotifierItem host sees: one menu for the process's life, a copy
  // of the program's current tray menu. Qt's exported menu must never change
  // identity or lose its QMenu while registered.
  QMenu* exported_ = nullptr;
  std::vector<QMenu*> exportedSubmenus_;  // children of exported_, in the order of the copy
  bool mirrorPending_ = false;
  int waitMs_ = 10000;
};

// The tooltip text for Qt: the tip shown as the plain text it is in either kind of tray.
QString trayToolTip(const std::string& tip, bool statusNotifier);

// True when a StatusNotifierItem host is registered on the session bus (the
// test Qt itself makes when it picks its tray).
bool statusNotifierHostPresent();

}  // namespace desktop
