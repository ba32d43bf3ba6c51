// The structures that the tray's D-Bus interfaces (StatusNotifierItem and
// dbusmenu) send, with their D-Bus signatures, and their properties' answers.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace desktop {

// (iiay): one picture, ARGB32 in network byte order.
struct DBusImage {
  int width = 0;
  int height = 0;
  QByteArray argb;
};
using DBusImages = QList<DBusImage>;

// (sa(iiay)ss): icon name, pictures, title, text.
struct DBusToolTip {
  QString iconName;
  DBusImages images;
  QString title;
  QString text;
};

// (ia{sv}av): a menu item, its properties and its children (each a variant
// holding a DBusMenuLayoutItem).
struct DBusMenuLayoutItem {
  int id = 0;
  QVariantMap properties;
  QList<DBusMenuLayoutItem> children;
};

// (ia{sv}): an item's properties.
struct DBusMenuItemProperties {
  int id = 0;
  QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;

// (ias): an item's properties that went back to their defaults.
struct DBusMenuItemPropertyNames {
  int id = 0;
  QStringList names;
};
using DBusMenuItemPropertyNamesList = QList<DBusMenuItemPropertyNames>;

// Registers every type above with Qt's D-Bus type system; once per process.
void registerDBusTypes();

inline const QString kDBusProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Answers a Get or GetAll of org.freedesktop.DBus.Properties from `all` (an
// unknown name or method is an error). True when `m` was such a call.
bool answerPropertyCall(const QDBusMessage& m, const QDBusConnection& bus, const QVariantMap& all);

QDBusArgument& operator<<(QDBusArgument& arg, const DBusImage& image);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusImage& image);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusToolTip& tip);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemPropertyNames& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemPropertyNames& item);

}  // namespace desktop

Q_DECLARE_METATYPE(desktop::DBusImage)
Q_DECLARE_METATYPE(desktop::DBusToolTip)
Q_DECLARE_METATYPE(desktop::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(desktop::DBusMenuItemProperties)
Q_DECLARE_METATYPE(desktop::DBusMenuItemPropertyNames)
