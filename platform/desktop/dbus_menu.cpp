/*
 * Serves a menu to the desktop over the session bus. The menu is a flat list of entries in which
 * an entry's index is its bus id and 0 is the root. publish() swaps in a new menu and update()
 * changes item states; both work under the mutex and announce the change by a signal once it is
 * released. handleMessage() answers calls from a snapshot taken by current(), so a reply stays
 * consistent while another thread replaces the menu. Clicks come back through click() to the
 * command handler.
 */
#include "platform/desktop/dbus_menu.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include "platform/desktop/dbus_types.h"

namespace desktop {

namespace {
const QString kInterface = QStringLiteral("com.canonical.dbusmenu");

// The id must have been checked with valid(). Children occupy a contiguous run of indices, so
// firstChild 4 with childCount 3 means entries 4, 5 and 6. Depth 0 gives the entry alone and 1
// adds its direct children; -1 counts further down and never meets 0, so the whole tree is
// returned.
DBusMenuLayoutItem layoutOf(const ExportedMenu& menu, int id, int depth) {
  DBusMenuLayoutItem item;
  item.id = id;
  const ExportedMenuEntry& entry = menu.entries[static_cast<std::size_t>(id)];
  item.properties = dbusMenuProperties(entry);
  if (depth != 0)
    for (int child = entry.firstChild; child < entry.firstChild + entry.childCount; ++child)
      item.children.append(layoutOf(menu, child, depth - 1));
  return item;
}

// An empty list of names asks for all properties; names the entry does not have are left out.
QVariantMap chosen(const QVariantMap& all, const QStringList& names) {
  if (names.isEmpty()) return all;
  QVariantMap some;
  for (const QString& name : names)
    if (all.contains(name)) some.insert(name, all.value(name));
  return some;
}

bool valid(const ExportedMenu* menu, int id) {
  return menu && id >= 0 && static_cast<std::size_t>(id) < menu->entries.size();
}
}  // namespace

// Properties at their protocol default are omitted, so a missing "enabled" means true. A separator
// has nothing beyond its type.
QVariantMap dbusMenuProperties(const ExportedMenuEntry& entry) {
  QVariantMap p;
  using Kind = ExportedMenuEntry::Kind;
  if (entry.kind == Kind::Separator) {
    p.insert(QStringLiteral("type"), QStringLiteral("separator"));
    return p;
  }
  if (entry.labelled)
    p.insert(QStringLiteral("label"),
             QString::fromUtf8(entry.label.data(), static_cast<qsizetype>(entry.label.size())));
  if (entry.kind == Kind::Submenu)
    p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
  if (!entry.enabled) p.insert(QStringLiteral("enabled"), false);
  if (entry.toggle) {
    p.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
    p.insert(QStringLiteral("toggle-state"), entry.checked ? 1 : 0);
  }
  if (entry.icon && !entry.icon->name.isEmpty())
    p.insert(QStringLiteral("icon-name"), entry.icon->name);
  if (entry.icon && !entry.icon->png.isEmpty())
    p.insert(QStringLiteral("icon-data"), entry.icon->png);
  return p;
}

DBusMenu::DBusMenu(CommandHandler onCommand) : onCommand_(std::move(onCommand)) {
  registerDBusTypes();
  auto empty = std::make_shared<ExportedMenu>();
  // A root entry exists from the start, so a request for id 0 that comes before the first
  // publish() gets an empty menu and not an error.
  empty->entries.emplace_back().kind = ExportedMenuEntry::Kind::Submenu;
  menu_ = std::move(empty);
}

// Until a bus is set, publish() and update() still change the stored menu but send no signal.
void DBusMenu::setBus(const QDBusConnection& bus) { bus_ = std::make_unique<QDBusConnection>(bus); }

void DBusMenu::publish(std::shared_ptr<ExportedMenu> menu) {
  std::uint32_t revision;
  {
    std::lock_guard lock(mutex_);
    menu_ = std::move(menu);
    // Copied under the lock so that the signal names the revision of this menu, even if another
    // publish() follows before it is sent.
    revision = ++revision_;
  }
  if (!bus_) return;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath), kInterface,
                                                   QStringLiteral("LayoutUpdated"));
  // The second value is the parent whose layout changed; 0, the root, makes the host fetch the
  // whole tree again.
  signal << revision << 0;
  bus_->send(signal);
}

void DBusMenu::update(const std::vector<ExportedItemState>& items) {
  DBusMenuItemPropertiesList updated;
  {
    // Readers get the menu through current(), which needs this same mutex, so none can pick it up
    // between the count check and the edits below.
    std::lock_guard lock(mutex_);
    // The bus thread may be reading the picture it holds: that one stays as it is.
    if (menu_.use_count() > 1) menu_ = std::make_shared<ExportedMenu>(*menu_);
    for (const ExportedItemState& item : items) {
      // States for ids outside the present menu are skipped, without holding up the rest.
      if (!valid(menu_.get(), item.id)) continue;
      ExportedMenuEntry& entry = menu_->entries[static_cast<std::size_t>(item.id)];
      entry.enabled = item.enabled;
      entry.checked = item.checked;
      QVariantMap changed{{QStringLiteral("enabled"), entry.enabled}};
      // The state is stored for each item, but announced just for entries that were exported with
      // a check mark.
      if (entry.toggle) changed.insert(QStringLiteral("toggle-state"), entry.checked ? 1 : 0);
      updated.append({item.id, changed});
    }
  }
  // The revision stays as it is, since the layout has not changed, only properties of entries.
  if (!bus_ || updated.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath), kInterface,
                                                   QStringLiteral("ItemsPropertiesUpdated"));
  // The second list would name properties that were removed; there are none.
  signal << QVariant::fromValue(updated) << QVariant::fromValue(DBusMenuItemPropertyNamesList());
  bus_->send(signal);
}

// Menu and revision are read under one lock, so they belong together. The returned pointer keeps
// the menu alive after publish() has replaced it.
std::shared_ptr<const ExportedMenu> DBusMenu::current(std::uint32_t* revision) const {
  std::lock_guard lock(mutex_);
  if (revision) *revision = revision_;
  return menu_;
}

// Submenus, separators, disabled entries and command 0 are ignored. The handler runs on the
// calling thread without the mutex held, so it may call publish() or update() itself without a
// deadlock.
void DBusMenu::click(int id) {
  auto menu = current();
  if (!valid(menu.get(), id)) return;
  const ExportedMenuEntry& entry = menu->entries[static_cast<std::size_t>(id)];
  if (entry.kind == ExportedMenuEntry::Kind::Command && entry.enabled && entry.command != 0)
    onCommand_(entry.command);
}

// Returns true once the call has been answered and false when it is not one of this menu's.
// Methods are matched by name and number of arguments, so a known name with the wrong count also
// gives false.
bool DBusMenu::handleMessage(const QDBusMessage& m, const QDBusConnection& bus) {
  const QList<QVariant> args = m.arguments();
  const QString member = m.member();
  if (m.interface() == kDBusProperties)
    return answerPropertyCall(m, bus,
                              {{QStringLiteral("Version"), 3u},
                               {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                               {QStringLiteral("Status"), QStringLiteral("normal")},
                               {QStringLiteral("IconThemePath"), QStringList()}});
  // A bus call may leave out its interface; such a call is matched by its member name alone.
  if (!m.interface().isEmpty() && m.interface() != kInterface) return false;
  std::uint32_t revision = 0;
  // One snapshot serves the checks and the reply, so the revision sent with a layout is the one it
  // was built from.
  auto menu = current(&revision);
  auto unknown = [&] {
    bus.send(m.createErrorReply(QStringLiteral("com.canonical.dbusmenu.UnknownId"),
                                QStringLiteral("no such menu item")));
    return true;
  };
  if (member == QLatin1String("GetLayout") && args.size() == 3) {
    const int parent = args[0].toInt();
    if (!valid(menu.get(), parent)) return unknown();
    QDBusMessage reply = m.createReply();
    reply << revision << QVariant::fromValue(layoutOf(*menu, parent, args[1].toInt()));
    bus.send(reply);
    return true;
  }
  if (member == QLatin1String("GetGroupProperties") && args.size() == 2) {
    const auto ids = qdbus_cast<QList<int>>(args[0]);
    const QStringList names = args[1].toStringList();
    DBusMenuItemPropertiesList list;
    for (int id : ids)
      if (valid(menu.get(), id))
        list.append(
            {id, chosen(dbusMenuProperties(menu->entries[static_cast<std::size_t>(id)]), names)});
    bus.send(m.createReply(QVariant::fromValue(list)));
    return true;
  }
  if (member == QLatin1String("GetProperty") && args.size() == 2) {
    const int id = args[0].toInt();
    if (!valid(menu.get(), id)) return unknown();
    QVariant value =
        dbusMenuProperties(menu->entries[static_cast<std::size_t>(id)]).value(args[1].toString());
    // An invalid variant cannot be sent over the bus, so a property the entry lacks is answered
    // with an empty string.
    if (!value.isValid()) value = QString();
    bus.send(m.createReply(QVariant::fromValue(QDBusVariant(value))));
    return true;
  }
  if (member == QLatin1String("Event") && args.size() == 4) {
    const int id = args[0].toInt();
    if (!valid(menu.get(), id)) return unknown();
    // Other events, such as hovering, are acknowledged without effect. click() looks the id up
    // again in the menu current at that moment, and the reply waits until the handler returns.
    if (args[1].toString() == QLatin1String("clicked")) click(id);
    bus.send(m.createReply());
    return true;
  }
  if (member == QLatin1String("EventGroup") && args.size() == 1) {
    QList<int> errors;
    // An array of structures arrives undecoded and has to be read in the order of its signature,
    // (isvu). The data and time fields are read too, though unused, to get past them.
    const QDBusArgument events = args[0].value<QDBusArgument>();
    events.beginArray();
    while (!events.atEnd()) {
      int id = 0;
      QString event;
      QDBusVariant data;
      std::uint32_t time = 0;
      events.beginStructure();
      events >> id >> event >> data >> time;
      events.endStructure();
      // An unknown id is collected for the reply and does not stop the others: with five entries,
      // clicks on 1 and 99 carry out the first and return 99.
      if (!valid(menu.get(), id))
        errors.append(id);
      else if (event == QLatin1String("clicked"))
        click(id);
    }
    events.endArray();
    bus.send(m.createReply(QVariant::fromValue(errors)));
    return true;
  }
  if (member == QLatin1String("AboutToShow") && args.size() == 1) {
    bus.send(m.createReply(false));  // the picture is always the newest
    return true;
  }
  if (member == QLatin1String("AboutToShowGroup") && args.size() == 1) {
    // The reply needs two lists, ids that need an update and ids not found; both are sent empty.
    QDBusMessage reply = m.createReply();
    reply << QVariant::fromValue(QList<int>()) << QVariant::fromValue(QList<int>());
    bus.send(reply);
    return true;
  }
  return false;
}

// The same text is returned for any path. It has to stay in step with handleMessage() and the two
// signals sent above, because callers may build their calls from these signatures.
QString DBusMenu::introspect(const QString&) const {
  return QStringLiteral(
      "<interface name=\"com.canonical.dbusmenu\">"
      "<property name=\"Version\" type=\"u\" access=\"read\"/>"
      "<property name=\"TextDirection\" type=\"s\" access=\"read\"/>"
      "<property name=\"Status\" type=\"s\" access=\"read\"/>"
      "<property name=\"IconThemePath\" type=\"as\" access=\"read\"/>"
      "<method name=\"GetLayout\"><arg type=\"i\" direction=\"in\"/>"
      "<arg type=\"i\" direction=\"in\"/><arg type=\"as\" direction=\"in\"/>"
      "<arg type=\"u\" direction=\"out\"/><arg type=\"(ia{sv}av)\" direction=\"out\"/></method>"
      "<method name=\"GetGroupProperties\"><arg type=\"ai\" direction=\"in\"/>"
      "<arg type=\"as\" direction=\"in\"/><arg type=\"a(ia{sv})\" direction=\"out\"/></method>"
      "<method name=\"GetProperty\"><arg type=\"i\" direction=\"in\"/>"
      "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
      "<method name=\"Event\"><arg type=\"i\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
      "<arg type=\"v\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/></method>"
      "<method name=\"EventGroup\"><arg type=\"a(isvu)\" direction=\"in\"/>"
      "<arg type=\"ai\" direction=\"out\"/></method>"
      "<method name=\"AboutToShow\"><arg type=\"i\" direction=\"in\"/>"
      "<arg type=\"b\" direction=\"out\"/></method>"
      "<method name=\"AboutToShowGroup\"><arg type=\"ai\" direction=\"in\"/>"
      "<arg type=\"ai\" direction=\"out\"/><arg type=\"ai\" direction=\"out\"/></method>"
      "<signal name=\"ItemsPropertiesUpdated\"><arg type=\"a(ia{sv})\"/><arg type=\"a(ias)\"/>"
      "</signal>"
      "<signal name=\"LayoutUpdated\"><arg type=\"u\"/><arg type=\"i\"/></signal>"
      "<signal name=\"ItemActivationRequested\"><arg type=\"i\"/><arg type=\"u\"/></signal>"
      "</interface>");
}

}  // namespace desktop
