/*
 * Plays the desktop's side of the StatusNotifierItem protocol over D-Bus. Applications register
 * through handleMessage, which stores each item as service and path in one string; the calls that
 * follow split that string at its first slash and address the item registered last. Property reads
 * go through itemCall and itemProperty and are then unpacked from D-Bus structures into plain
 * values. Menu searches fetch a new layout on each call. start() has to succeed before an item can
 * register, and waitFor keeps the Qt loop turning meanwhile.
 */
#include "tests/desktop/sni_host.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QTimer>

namespace desktop_test {

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");

// Properties.Get wraps its answer in a variant; this takes off one such layer and passes other
// values through.
QVariant unwrap(const QVariant& v) {
  if (v.userType() == qMetaTypeId<QDBusVariant>()) return v.value<QDBusVariant>().variant();
  return v;
}

// The dbusmenu label as the host shows it: "__" is one "_", and any other "_"
// is not shown (the first one marks the access key).
std::string shownLabel(const std::string& label) {
  // For example "E_xit" becomes "Exit" and "a__b" becomes "a_b"; a lone underscore at the end is
  // dropped.
  std::string shown;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != '_') {
      shown += label[i];
    } else if (i + 1 < label.size() && label[i + 1] == '_') {
      shown += '_';
      ++i;
    }
  }
  return shown;
}

// Reading moves the argument's cursor, so the fields have to be taken in wire order: id,
// properties, children. A property the item left out reads as an empty string or 0, which gives an
// unchecked entry without an icon.
MenuEntry readLayout(const QDBusArgument& arg) {
  MenuEntry e;
  arg.beginStructure();
  arg >> e.id;
  QVariantMap props;
  arg >> props;
  e.label = props.value(QStringLiteral("label")).toString().toStdString();
  e.shown = shownLabel(e.label);
  e.checked = props.value(QStringLiteral("toggle-state")).toInt() == 1;
  e.toggleType = props.value(QStringLiteral("toggle-type")).toString().toStdString();
  e.iconName = props.value(QStringLiteral("icon-name")).toString().toStdString();
  e.iconData = props.value(QStringLiteral("icon-data")).toByteArray();
  arg.beginArray();
  while (!arg.atEnd()) {
    // Each child comes inside a variant of its own, and its content is again a structure to be
    // read by this same function.
    QDBusVariant child;
    arg >> child;
    e.children.push_back(readLayout(child.variant().value<QDBusArgument>()));
  }
  arg.endArray();
  arg.endStructure();
  return e;
}

// Searches depth first, an entry before its children, and compares whole strings. The result
// points into the tree of e and is valid only as long as that tree. The member pointer lets one
// search serve both label and shown.
const MenuEntry* find(const MenuEntry& e, const std::string& text, std::string MenuEntry::*field) {
  if (e.*field == text) return &e;
  for (const auto& c : e.children)
    if (const MenuEntry* f = find(c, text, field)) return f;
  return nullptr;
}
// Calls `each(width, height, ARGB bytes)` for every pixmap of an array of them.
template <typename Each>
void forEachPixmap(const QDBusArgument& arg, Each each) {
  // The cursor must stand at the start of the array and is left just after it, so a caller can go
  // on with the next field.
  arg.beginArray();
  while (!arg.atEnd()) {
    int w, h;
    QByteArray bytes;
    arg.beginStructure();
    arg >> w >> h >> bytes;
    arg.endStructure();
    each(w, h, bytes);
  }
  arg.endArray();
}

// The widest whole pixmap of an array of them, 0 for none.
int widestPixmap(const QDBusArgument& arg) {
  int widest = 0;
  forEachPixmap(arg, [&](int w, int h, const QByteArray& bytes) {
    // A pixel takes four bytes, so 22x22 needs 1936; a pixmap of another length is ignored.
    if (bytes.size() == w * h * 4) widest = std::max(widest, w);
  });
  return widest;
}

}  // namespace

SniHost::SniHost(QDBusConnection bus) : bus_(std::move(bus)) {}

bool SniHost::start() {
  // The object is registered before the name is claimed: an item that sees the name appear may
  // call at once and must find the object there. A name that cannot be claimed makes start() fail.
  if (!bus_.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), this)) return false;
  return bus_.registerService(kWatcher);
}

QString SniHost::introspect(const QString&) const {
  // This text only describes the interface; the answers come from handleMessage, so the two have
  // to be kept in step by hand.
  return QStringLiteral(
      "<interface name=\"org.kde.StatusNotifierWatcher\">"
      "<method name=\"RegisterStatusNotifierItem\"><arg type=\"s\" direction=\"in\"/></method>"
      "<method name=\"RegisterStatusNotifierHost\"><arg type=\"s\" direction=\"in\"/></method>"
      "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
      "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
      "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
      "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
      "</interface>");
}

bool SniHost::handleMessage(const QDBusMessage& m, const QDBusConnection& connection) {
  if (m.interface() == kWatcher && m.member() == QStringLiteral("RegisterStatusNotifierItem")) {
    QString service = m.arguments().value(0).toString();
    // Items register either a bus name or just an object path. From sender ":1.5", the path
    // "/tray" becomes ":1.5/tray", while the name ":1.5" becomes ":1.5/StatusNotifierItem". A
    // repeated registration is not added again and keeps its old place in the list.
    if (service.startsWith('/')) service = m.service() + service;
    if (!service.contains('/')) service += QStringLiteral("/StatusNotifierItem");
    if (!items_.contains(service)) items_ << service;
    connection.send(m.createReply());
    return true;
  }
  if (m.interface() == kWatcher && m.member() == QStringLiteral("RegisterStatusNotifierHost")) {
    connection.send(m.createReply());
    return true;
  }
  if (m.interface() == kProps) {
    QVariantMap all{{QStringLiteral("RegisteredStatusNotifierItems"), items_},
                    {QStringLiteral("IsStatusNotifierHostRegistered"), true},
                    {QStringLiteral("ProtocolVersion"), 0}};
    if (m.member() == QStringLiteral("Get")) {
      // Get carries the interface name first and the property name second.
      QString name = m.arguments().value(1).toString();
      connection.send(m.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
      return true;
    }
    if (m.member() == QStringLiteral("GetAll")) {
      connection.send(m.createReply(all));
      return true;
    }
  }
  return false;
}

// The condition is tested before the deadline, so one that already holds succeeds whatever the
// bound. Without the timer, processEvents could sleep past the deadline when no event comes.
// `done` runs many times and should tolerate that.
bool SniHost::waitFor(const std::function<bool()>& done, int boundMs) {
  QDeadlineTimer deadline(boundMs);
  QTimer tick;  // looks again every few milliseconds; a D-Bus call wakes it at once
  tick.start(5);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

QDBusMessage SniHost::itemCall(const QString& interface, const QString& method,
                               const QVariantList& args) {
  // The empty message is not of type ReplyMessage, so callers that check the type treat a missing
  // item like a failed call.
  if (items_.isEmpty()) return {};
  QString item = items_.last();
  int slash = item.indexOf('/');
  QDBusMessage call =
      QDBusMessage::createMethodCall(item.left(slash), item.mid(slash), interface, method);
  call.setArguments(args);
  // The test's own bus objects (a portal) stay served while it waits.
  return bus_.call(call, QDBus::BlockWithGui, 5000);
}

// An invalid variant stands for a missing item, an error reply or an empty one.
QVariant SniHost::itemProperty(const char* name) {
  QDBusMessage reply = itemCall(kProps, QStringLiteral("Get"), {kItem, QString::fromUtf8(name)});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return unwrap(reply.arguments().first());
}

std::optional<std::string> SniHost::toolTip() {
  QVariant v = itemProperty("ToolTip");
  if (!v.isValid()) return std::nullopt;
  // The const selects the reading overload of beginStructure(); on a non-const argument the
  // writing one would be chosen.
  const QDBusArgument arg = v.value<QDBusArgument>();
  QString iconName, title, text;
  arg.beginStructure();
  arg >> iconName;
  // Called only to move the cursor past the icon array, since title and text come after it.
  widestPixmap(arg);
  arg >> title >> text;
  arg.endStructure();
  return (text.isEmpty() ? title : text).toStdString();
}

int SniHost::iconWidth() {
  QVariant v = itemProperty("IconPixmap");
  if (!v.isValid()) return 0;
  const QDBusArgument arg = v.value<QDBusArgument>();
  return widestPixmap(arg);
}

std::vector<int> SniHost::iconWidths() {
  QVariant v = itemProperty("IconPixmap");
  std::vector<int> widths;
  if (!v.isValid()) return widths;
  const QDBusArgument arg = v.value<QDBusArgument>();
  forEachPixmap(arg, [&](int w, int h, const QByteArray& bytes) {
    if (bytes.size() == w * h * 4) widths.push_back(w);
  });
  return widths;
}

std::string SniHost::iconName() { return itemProperty("IconName").toString().toStdString(); }

// Joins the pixel data in the order given, without the length check of iconWidths and without the
// sizes.
QByteArray SniHost::iconBytes() {
  QVariant v = itemProperty("IconPixmap");
  if (!v.isValid()) return {};
  const QDBusArgument arg = v.value<QDBusArgument>();
  QByteArray all;
  forEachPixmap(arg, [&](int, int, const QByteArray& bytes) { all += bytes; });
  return all;
}

std::optional<MenuEntry> SniHost::menu() {
  QVariant path = itemProperty("Menu");
  QString menuPath = path.value<QDBusObjectPath>().path();
  // Items without a menu may announce this placeholder path instead of an empty one.
  if (menuPath.isEmpty() || menuPath == QStringLiteral("/NO_DBUSMENU")) return std::nullopt;
  QString item = items_.last();
  QDBusMessage call = QDBusMessage::createMethodCall(item.left(item.indexOf('/')), menuPath,
                                                     QStringLiteral("com.canonical.dbusmenu"),
                                                     QStringLiteral("GetLayout"));
  // Parent 0 is the root, depth -1 asks for the whole tree, and the empty list asks for all
  // properties.
  call.setArguments({0, -1, QStringList()});
  QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
    return std::nullopt;
  // The first value of the reply is the layout's revision; the tree is the second.
  return readLayout(reply.arguments().at(1).value<QDBusArgument>());
}

std::string SniHost::menuPath() {
  return itemProperty("Menu").value<QDBusObjectPath>().path().toStdString();
}

std::optional<MenuEntry> SniHost::findEntry(const std::string& label) {
  auto root = menu();
  if (!root) return std::nullopt;
  const MenuEntry* e = find(*root, label, &MenuEntry::label);
  // The entry is copied because the tree it points into ends with this function.
  return e ? std::optional<MenuEntry>(*e) : std::nullopt;
}

std::optional<MenuEntry> SniHost::findShownEntry(const std::string& shown) {
  auto root = menu();
  if (!root) return std::nullopt;
  const MenuEntry* e = find(*root, shown, &MenuEntry::shown);
  return e ? std::optional<MenuEntry>(*e) : std::nullopt;
}

// True means that the item answered without an error, not that anything visibly happened.
bool SniHost::activate() {
  return itemCall(kItem, QStringLiteral("Activate"), {0, 0}).type() == QDBusMessage::ReplyMessage;
}

bool SniHost::contextMenu() {
  return itemCall(kItem, QStringLiteral("ContextMenu"), {0, 0}).type() ==
         QDBusMessage::ReplyMessage;
}

bool SniHost::scroll(int delta, const char* orientation) {
  return itemCall(kItem, QStringLiteral("Scroll"), {delta, QString::fromLatin1(orientation)})
             .type() == QDBusMessage::ReplyMessage;
}

bool SniHost::clickMenuItem(int id) {
  QVariant path = itemProperty("Menu");
  QString item = items_.last();
  QDBusMessage call = QDBusMessage::createMethodCall(
      item.left(item.indexOf('/')), path.value<QDBusObjectPath>().path(),
      QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
  // The event's signature is id, type, data and timestamp; the suffix in 0u makes the last one
  // unsigned, as the protocol requires.
  call.setArguments({id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
  return bus_.call(call, QDBus::BlockWithGui, 5000).type() == QDBusMessage::ReplyMessage;
}

}  // namespace desktop_test
