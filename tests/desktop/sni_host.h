// A test tray: a StatusNotifierWatcher and host on the session bus that records
// the registered item, reads its tooltip, icon and menu, and clicks it.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace desktop_test {

struct MenuEntry {
  int id = 0;
  std::string label;
  std::string shown;  // as a host shows the label: "__" is one "_", another "_" marks the key
  bool checked = false;
  std::string toggleType;  // "checkmark", or empty for a plain item
  std::string iconName;
  QByteArray iconData;
  std::vector<MenuEntry> children;
};

class SniHost : public QDBusVirtualObject {
 public:
  explicit SniHost(QDBusConnection bus);
  bool start();  // owns the watcher's name

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
  QString introspect(const QString& path) const override;

  QStringList items() const { return items_; }
  // Lets Qt's loop run until `done` or the bound (a guard against a hang).
  bool waitFor(const std::function<bool()>& done, int boundMs = 20000);

  std::optional<std::string> toolTip();
  int iconWidth();
  std::vector<int> iconWidths();  // of every pixmap, in the order given
  QByteArray iconBytes();         // every pixmap of the icon, to tell pictures apart
  std::optional<MenuEntry> menu();
  std::string menuPath();
  bool activate();
  bool contextMenu();
  bool scroll(int delta, const char* orientation);
  std::string iconName();
  bool clickMenuItem(int id);
  // The first entry whose label is `label`, anywhere in the menu.
  std::optional<MenuEntry> findEntry(const std::string& label);
  // The first entry that a host shows as `shown`.
  std::optional<MenuEntry> findShownEntry(const std::string& shown);

 private:
  QDBusMessage itemCall(const QString& interface, const QString& method, const QVariantList& args);
  QVariant itemProperty(const char* name);

  QDBusConnection bus_;
  QStringList items_;
};

}  // namespace desktop_test
