// Native menus backed by QMenu, with the system's rules for ids, check marks and
// the item images in the check-mark area.
#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

class QMenu;

class QImage;

namespace desktop {

class MenuTable {
 public:
  // Looks up the picture of a bitmap handle (13x13 item images).
  using BitmapSource = std::function<std::optional<QImage>(platform::Bitmap)>;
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
  // Called whenever the result of newestRootPopup() may have changed.
  void setChangeListener(std::function<void()> listener);

 private:
  struct Item;
  struct Record;
  Record* record(platform::Menu m);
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
  std::function<void()> listener_;
  std::vector<QPointer<QMenu>> doomed_;
};

}  // namespace desktop
