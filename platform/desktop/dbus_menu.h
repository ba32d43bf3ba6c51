// The tray menu as a StatusNotifierItem host draws it: our own exporter of the
// com.canonical.dbusmenu interface, fed with a picture of the program's menu.
#pragma once

#include <QByteArray>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace desktop {

// An item's picture: a name in the desktop's icon theme, and our own picture
// for hosts that do not know the name.
struct ExportedIcon {
  QString name;
  QByteArray png;
};

// What the host gets of one item. Ids are places in the picture: the root is
// 0, then the root's items and then each submenu's, level by level, so that an
// item of the root keeps its id while the playlist changes. A menu's items are
// next to each other, so an entry names its children by the first and a count.
// Kept small: a picture holds one per playlist entry.
struct ExportedMenuEntry {
  enum class Kind : std::uint8_t { Command, Submenu, Separator };
  Kind kind = Kind::Command;
  bool enabled = true;
  bool toggle = false;  // drawn as a check item, checked or not
  bool checked = false;
  bool labelled = false;  // the root has no label
  std::uint32_t command = 0;
  int firstChild = 0, childCount = 0;
  std::string label;  // UTF-8, with "_" before the access key and "__" for "_"
  std::shared_ptr<const ExportedIcon> icon;  // none for most items
};

struct ExportedMenu {
  std::vector<ExportedMenuEntry> entries;  // [0] is the root
};

// An item of the picture whose check mark or enabled state changed.
struct ExportedItemState {
  int id = 0;
  bool enabled = true;
  bool checked = false;
};

// The dbusmenu properties of an entry, as the host reads them.
QVariantMap dbusMenuProperties(const ExportedMenuEntry& entry);

// The bus calls it from its own thread: the menu is an unchangeable picture
// swapped under a lock, and a click is handed to `onCommand` there.
class DBusMenu : public QDBusVirtualObject {
 public:
  static constexpr const char* kPath = "/MenuBar";
  using CommandHandler = std::function<void(std::uint32_t command)>;

  explicit DBusMenu(CommandHandler onCommand);

  // A new picture of the menu; the host is told to read it again.
  void publish(std::shared_ptr<ExportedMenu> menu);
  // Items of the current picture changed in place (a check mark moved): the
  // host hears of those items' properties alone, the layout stays.
  void update(const std::vector<ExportedItemState>& items);
  // The connection it is served on, for the signals.
  void setBus(const QDBusConnection& bus);

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
  QString introspect(const QString& path) const override;

 private:
  std::shared_ptr<const ExportedMenu> current(std::uint32_t* revision = nullptr) const;
  void click(int id);

  CommandHandler onCommand_;
  mutable std::mutex mutex_;
  std::shared_ptr<ExportedMenu> menu_;
  std::uint32_t revision_ = 1;
  std::unique_ptr<QDBusConnection> bus_;
};

}  // namespace desktop
