/*
 * Teaches Qt to write the tray's structures to a D-Bus message and read them back, and answers
 * property reads. Registration ties a type to its pair of stream operators here, so it has to come
 * before a value of that type goes into a message. Both operators of a pair pass the fields in the
 * same order, and that order is the format on the bus. Nested types go through their own
 * operators: a tool tip's pictures use those of DBusImage.
 */
#include "platform/desktop/dbus_types.h"

#include <QDBusMetaType>
#include <QDBusVariant>

namespace desktop {

void registerDBusTypes() {
  // A local static is initialized once, even when several threads arrive together, so later calls
  // register nothing again.
  static const bool done = [] {
    qDBusRegisterMetaType<DBusImage>();
    qDBusRegisterMetaType<DBusImages>();
    qDBusRegisterMetaType<DBusToolTip>();
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<DBusMenuItemPropertyNames>();
    qDBusRegisterMetaType<DBusMenuItemPropertyNamesList>();
    return true;
  }();
  (void)done;
}

bool answerPropertyCall(const QDBusMessage& m, const QDBusConnection& bus, const QVariantMap& all) {
  // False leaves the message unanswered for the caller. Past this line each branch sends one
  // reply, so the caller must not send another.
  if (m.interface() != kDBusProperties) return false;
  const QList<QVariant> args = m.arguments();
  if (m.member() == QLatin1String("GetAll")) {
    bus.send(m.createReply(QVariant(all)));
  } else if (m.member() == QLatin1String("Get") && args.size() == 2 &&
             all.contains(args[1].toString())) {
    // Get returns a D-Bus variant: without the QDBusVariant a string would go out as s instead of
    // v.
    bus.send(m.createReply(QVariant::fromValue(QDBusVariant(all.value(args[1].toString())))));
  } else {
    // Set ends here too, as does a Get without exactly two arguments.
    bus.send(m.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such property")));
  }
  return true;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusImage& image) {
  arg.beginStructure();
  arg << image.width << image.height << image.argb;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusImage& image) {
  arg.beginStructure();
  arg >> image.width >> image.height >> image.argb;
  arg.endStructure();
  return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusToolTip& tip) {
  arg.beginStructure();
  // Title and text are both strings, so swapping them would leave the signature unchanged and go
  // unnoticed by the bus.
  arg << tip.iconName << tip.images << tip.title << tip.text;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusToolTip& tip) {
  arg.beginStructure();
  arg >> tip.iconName >> tip.images >> tip.title >> tip.text;
  arg.endStructure();
  return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& item) {
  arg.beginStructure();
  arg << item.id << item.properties;
  // The element type is named up front because an item without children still has to send an empty
  // array of variants, av.
  arg.beginArray(QMetaType::fromType<QDBusVariant>());
  for (const DBusMenuLayoutItem& child : item.children)
    arg << QDBusVariant(QVariant::fromValue(child));
  arg.endArray();
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& item) {
  arg.beginStructure();
  arg >> item.id >> item.properties;
  // Children are appended below, so those the item already held must go first.
  item.children.clear();
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant child;
    arg >> child;
    // A child's structure is still undecoded inside its variant; the cast runs this same operator
    // on it, one level deeper, until an item has no children.
    item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
  }
  arg.endArray();
  arg.endStructure();
  return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& item) {
  arg.beginStructure();
  arg << item.id << item.properties;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& item) {
  arg.beginStructure();
  arg >> item.id >> item.properties;
  arg.endStructure();
  return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemPropertyNames& item) {
  arg.beginStructure();
  arg << item.id << item.names;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemPropertyNames& item) {
  arg.beginStructure();
  // Qt's own list reading replaces the old names, so no clearing is needed here.
  arg >> item.id >> item.names;
  arg.endStructure();
  return arg;
}

}  // namespace desktop
