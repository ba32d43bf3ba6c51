// Calls on the player's media player object, as an applet or playerctl makes them.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

namespace desktop_test {

inline const QString kMprisName = QStringLiteral("org.mpris.MediaPlayer2.sonvel");
inline const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kMprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString kDBusProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A map nested in a D-Bus reply arrives as a QDBusArgument not yet unpacked, which toMap() would
// turn into an empty map. An invalid variant, as property() returns on failure, takes the other
// branch and gives an empty map.
inline QVariantMap asMap(const QVariant& v) {
  return v.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(v.value<QDBusArgument>())
                                       : v.toMap();
}

struct MprisClient {
  QString service = kMprisName;  // another player's, to drive that one

  QDBusMessage call(const QString& interface, const QString& method, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, kMprisPath, interface, method);
    m.setArguments(args);
    // Blocks for at most five seconds; an error or a timeout comes back as a message of another
    // type than ReplyMessage, which is what the callers test.
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
  }
  // True means that the call was answered, not that the player has already changed state; wait on
  // status() or title() for that.
  bool command(const char* method) {
    return call(kMprisPlayer, QString::fromLatin1(method), {}).type() == QDBusMessage::ReplyMessage;
  }
  QVariant property(const QString& interface, const char* name) {
    QDBusMessage r =
        call(kDBusProperties, QStringLiteral("Get"), {interface, QString::fromLatin1(name)});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return {};
    // Get wraps its value in a D-Bus variant, which is taken off here. On failure the result is an
    // invalid QVariant, so status() and title() read as empty strings and can be polled until the
    // player is on the bus.
    return r.arguments().first().value<QDBusVariant>().variant();
  }
  QString status() { return property(kMprisPlayer, "PlaybackStatus").toString(); }
  QString title() {
    return asMap(property(kMprisPlayer, "Metadata"))
        .value(QStringLiteral("xesam:title"))
        .toString();
  }
};

}  // namespace desktop_test
