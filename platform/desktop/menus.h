// Native menus backed by QMenu, with the system's rules for ids, check marks and
// the item images in the check-mark area.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/dbus_menu.h"
#include "platform/platform.h"

class QMenu;

namespace desktop {

// An item image as the desktop shows it: the theme's picture where the theme has
// one (by its freedesktop name), else the program's own.
struct MenuPicture {
  QIcon icon;
  QString themeName;  // empty for a picture of a file
  QByteArray png;     // the program's own picture at 16 px, for a menu host
};

class MenuTable {
 public:
  // Looks up the picture of a bitmap handle (the item images).
  using BitmapSource = std::function<std::optional<MenuPicture>(platform::Bitmap)>;
  explicit MenuTable(BitmapSource bitmaps);
  ~MenuTable();
  MenuTable(const MenuTable&) = delete;
  MenuTable& operator=(const MenuTable&) = delete;

  platform::Menu create(bool popup);
  bool destroy(platform::Menu m);
  bool append(platform::Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
              const std::optional<std::string>& caption);
  std::int32_t check(platform::Menu m, std::uint32_t id, std::uint32_t flags);
  std::int32_t enable(platform::Menu m, std::uint32_t id, std::uint32_t flags);
  std::int32_t state(platform::Menu m, std::uint32_t id, std::uint32_t flags);
  bool setBitmaps(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                  platform::Bitmap unchecked, platform::Bitmap checked);

  // Shows the menu at (x, y) until it closes; the chosen item's id, 0 for none.
  std::optional<std::uint32_t> track(platform::Menu m, int x, int y);
  bool endMenu();

  // The menu a desktop tray should offer: the newest popup menu that is not
  // inside another one and has items.
  QMenu* newestRootPopup();
  QMenu* qmenu(platform::Menu m);
  // That menu as a StatusNotifierItem host gets it: every item without
  // images a check item, checked or not; items with images by their pictures'
  // names; where a menu has pictures, a blank one for the items without, so
  // that the host lines their labels up.
  std::shared_ptr<const ExportedMenu> exportedMenu();
  // Called whenever the result of newestRootPopup() may have changed.
  void setChangeListener(std::function<void()> listener);

 private:
  struct Item;
  struct Record;
  Record* record(platform::Menu m);
  Record* newestRootRecord();
  void followReplacement();
  // By command in the menu and its submenus, or by position in the menu itself.
  Item* findItem(platform::Menu m, std::uint32_t id, std::uint32_t flags);
  void applyLook(Item& item);
  void destroyTree(platform::Menu m);
  void changed();
  void flushDoomed();

  BitmapSource bitmaps_;
  std::map<platform::Menu, std::unique_ptr<Record>> menus_;
  std::uintptr_t next_ = 0x20000;
  std::uint64_t createdCount_ = 0;
  int tracking_ = 0;
  QPointer<QMenu> tracked_;  // the menu on screen
  bool followed_ = false;    // it was closed for the menu that replaced it
  bool followPending_ = false;
  std::function<void()> listener_;
  std::vector<QPointer<QMenu>> doomed_;
};

}  // namespace desktop
