/*
 * Answers calls to two portal interfaces, Settings and FileChooser, through one virtual object.
 * Once start() has put the object and its name on the bus, calls arrive in handleMessage(), which
 * replies with what the test has set and records what the caller asked. An OpenFile call is
 * answered in two steps: a reply that carries a request path, then a Response signal from that
 * path. The mutex guards the chosen files, the last question and the request counter.
 */
#include "tests/desktop/test_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUrl>

namespace desktop_test {

namespace {
const QString kName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kFileChooser = QStringLiteral("org.freedesktop.portal.FileChooser");

// The names of the filters of an a(sa(us)).
QStringList filterNames(const QVariant& v) {
  QStringList names;
  if (!v.canConvert<QDBusArgument>()) return names;
  // Being const picks the reading overloads; a non-const argument would take beginStructure() as
  // the start of writing.
  const QDBusArgument arg = v.value<QDBusArgument>();
  arg.beginArray();
  while (!arg.atEnd()) {
    QString name;
    arg.beginStructure();
    arg >> name;
    arg.beginArray();
    while (!arg.atEnd()) {
      uint kind;
      QString pattern;
      arg.beginStructure();
      // Neither value is kept, but both must be read to move the cursor on to the next filter.
      arg >> kind >> pattern;
      arg.endStructure();
    }
    arg.endArray();
    arg.endStructure();
    names << name;
  }
  arg.endArray();
  return names;
}
}  // namespace

TestPortal::TestPortal(QDBusConnection bus) : bus_(std::move(bus)) {}

TestPortal::~TestPortal() {
  bus_.unregisterService(kName);
  bus_.unregisterObject(kPath);
}

bool TestPortal::start() {
  // The object goes first, so that whoever sees the name appear finds something that answers.
  return bus_.registerVirtualObject(kPath, this) && bus_.registerService(kName);
}

void TestPortal::chooseFiles(const QStringList& paths) {
  std::lock_guard lock(mutex_);
  answer_ = paths;
}

TestPortal::Asked TestPortal::lastAsked() const {
  std::lock_guard lock(mutex_);
  return last_;
}

bool TestPortal::handleMessage(const QDBusMessage& m, const QDBusConnection& bus) {
  const QList<QVariant> args = m.arguments();
  if (m.interface() == kSettings &&
      (m.member() == QLatin1String("Read") || m.member() == QLatin1String("ReadOne"))) {
    if (args.value(0).toString() != QLatin1String("org.freedesktop.appearance") ||
        args.value(1).toString() != QLatin1String("color-scheme")) {
      bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                  QStringLiteral("no such setting")));
      return true;
    }
    QVariant value = QVariant::fromValue(QDBusVariant(static_cast<uint>(scheme_)));
    // Read wraps the number in two variants and ReadOne in one, as the portal's interface has
    // them.
    if (m.member() == QLatin1String("Read")) value = QVariant::fromValue(QDBusVariant(value));
    bus.send(m.createReply(value));
    return true;
  }
  if (m.interface() == kFileChooser && m.member() == QLatin1String("OpenFile") &&
      args.size() == 3) {
    const QVariantMap options = qdbus_cast<QVariantMap>(args[2]);
    // A request path holds the caller's unique name without its colon and with underscores for
    // dots: ":1.42" becomes "1_42".
    QString sender = m.service().mid(1);
    sender.replace(u'.', u'_');
    QStringList answer;
    QString handle;
    {
      std::lock_guard lock(mutex_);
      last_.title = args[1].toString();
      last_.multiple = options.value(QStringLiteral("multiple")).toBool();
      last_.filterNames = filterNames(options.value(QStringLiteral("filters")));
      // The folder comes as bytes with a closing NUL, which is cut off; without the option there
      // is nothing to cut.
      last_.folder = QString::fromUtf8(
          options.value(QStringLiteral("current_folder"))
              .toByteArray()
              .chopped(options.contains(QStringLiteral("current_folder")) ? 1 : 0));
      answer = answer_;
      const QString token = options.value(QStringLiteral("handle_token")).toString();
      handle = kPath + QStringLiteral("/request/") + sender + u'/' +
               (token.isEmpty() ? QString::number(++requests_) : token);
    }
    // Counted after last_ is filled, so a test that sees the new count also finds the question
    // that belongs to it.
    ++asked_;
    bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    QDBusMessage response = QDBusMessage::createSignal(
        handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    QStringList uris;
    for (const QString& path : answer) uris << QUrl::fromLocalFile(path).toString();
    // Code 0 means files were chosen and 1 that the user cancelled.
    response << static_cast<uint>(answer.isEmpty() ? 1 : 0)
             << QVariantMap{{QStringLiteral("uris"), uris}};
    bus.send(response);
    return true;
  }
  return false;
}

QString TestPortal::introspect(const QString&) const {
  return QStringLiteral(
      "<interface name=\"org.freedesktop.portal.Settings\">"
      "<method name=\"Read\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
      "<arg type=\"v\" direction=\"out\"/></method>"
      "<method name=\"ReadOne\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
      "direction=\"in\"/>"
      "<arg type=\"v\" direction=\"out\"/></method></interface>"
      "<interface name=\"org.freedesktop.portal.FileChooser\">"
      "<method name=\"OpenFile\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
      "direction=\"in\"/>"
      "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
      "</interface>");
}

}  // namespace desktop_test
