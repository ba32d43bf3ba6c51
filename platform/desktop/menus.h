// Native menus as data, with the system's rules for ids, check marks and the
// item images in the check-mark area. Qt widgets show them through views
// (menu_view.h) that follow the data: a menu the program rebuilds at every
// change costs no widget work until it is shown, and then only what changed.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/dbus_menu.h"
#include "platform/platform.h"

class QMenu;

namespace desktop {

class MenuView;

// An item image as the desktop shows it: the theme's picture where the theme has
// one (by its freedesktop name), else the program's own.
struct MenuPicture {
  QIcon icon;
  QString themeName;  // empty for a picture of a file
  QByteArray png;     // the program's own picture at 16 px, for a menu host
};

// One entry of a menu.
struct MenuEntry {
  enum class Kind : std::uint8_t { String, Popup, Separator };
  Kind kind = Kind::String;
  bool isChecked = false;
  bool enabled = true;
  std::uintptr_t id = 0;  // command id, or the submenu handle of a popup entry
  platform::Bitmap unchecked, checked;
  std::string caption;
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
  // inside another one and has items; none when there is no such menu.
  platform::Menu newestRootPopup() const;
  // The entries of a menu, nothing for a handle that names none.
  const std::vector<MenuEntry>* entries(platform::Menu m) const;
  const BitmapSource& bitmaps() const { return bitmaps_; }
  // The widget that shows the menu when it is tracked, as it would show now.
  QMenu* shown(platform::Menu m);
  // That menu as a StatusNotifierItem host gets it: every item without
  // images a check item, checked or not; items with images by their pictures'
  // names; where a menu has pictures, a blank one for the items without, so
  // that the host lines their labels up.
  // Later changes are told against the newest such picture.
  std::shared_ptr<ExportedMenu> exportedMenu();
  // Since the newest picture: its items whose check mark or enabled state
  // changed, when nothing else did (a moved check mark); none when a new
  // picture is due.
  std::optional<std::vector<ExportedItemState>> exportedChanges();
  // Called whenever the menus change (a burst of changes comes as one call later).
  void setChangeListener(std::function<void()> listener);
  // Whether the program's own widgets are made and laid out ahead of a showing,
  // as on a tray where the program shows its menu (yes unless told otherwise).
  void setPreparedAhead(bool ahead);

 private:
  struct Record;
  Record* record(platform::Menu m);
  const Record* record(platform::Menu m) const;
  // By command in the menu and its submenus, or by position in the menu itself.
  MenuEntry* findItem(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                      platform::Menu* holder = nullptr);
  void destroyTree(platform::Menu m);
  void changed(bool layout = true);
  void itemChanged(platform::Menu holder, const MenuEntry* item);
  void settle();
  void prepareShownMenu();

  BitmapSource bitmaps_;
  std::map<platform::Menu, std::unique_ptr<Record>> menus_;
  std::uintptr_t next_ = 0x20000;
  std::uint64_t createdCount_ = 0;
  int tracking_ = 0;
  std::function<void()> listener_;
  bool settling_ = false;  // a call to settle() is on its way
  bool preparedAhead_ = true;
  bool exportStale_ = true;  // the newest exported picture no longer fits
  // Items whose check mark or enabled state changed since that picture (menu, place).
  std::vector<std::pair<platform::Menu, std::size_t>> itemsChanged_;
  std::unique_ptr<MenuView> view_;  // what track() shows
  QTimer prepare_;                  // lays a big menu out once the program is idle
  bool rebuilt_ = false;            // a menu's layout changed since the heap was trimmed
  QTimer trim_;                     // the heap trimmed once a long menu was rebuilt
};

}  // namespace desktop
