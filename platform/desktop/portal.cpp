#include "platform/desktop/portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>
#include <QRandomGenerator>
#include <QUrl>

namespace desktop {

namespace {
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr int kCallMs = 10000;  // a portal started for the call may take a while

// (sa(us)): a filter's name and its patterns, kind 0 for a glob.
struct PortalFilter {
  QString name;
  QList<std::pair<std::uint32_t, QString>> patterns;
};

QDBusArgument& operator<<(QDBusArgument& arg, const PortalFilter& filter) {
  arg.beginStructure();
  arg << filter.name;
  arg.beginArray(QMetaType::fromType<std::pair<std::uint32_t, QString>>());
  for (const auto& [kind, pattern] : filter.patterns) {
    arg.beginStructure();
    arg << kind << pattern;
    arg.endStructure();
  }
  arg.endArray();
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalFilter& filter) {
  arg.beginStructure();
  arg >> filter.name;
  arg.beginArray();
  filter.patterns.clear();
  while (!arg.atEnd()) {
    std::pair<std::uint32_t, QString> pattern;
    arg.beginStructure();
    arg >> pattern.first >> pattern.second;
    arg.endStructure();
    filter.patterns.append(pattern);
  }
  arg.endArray();
  arg.endStructure();
  return arg;
}

}  // namespace
}  // namespace desktop

Q_DECLARE_METATYPE(desktop::PortalFilter)

namespace desktop {
namespace {

using PortalFilters = QList<PortalFilter>;

bool nameOwned(const QDBusConnection& bus) {
  QDBusConnectionInterface* names = bus.interface();
  return names && names->isServiceRegistered(kPortal).value();
}

bool nameActivatable(const QDBusConnection& bus) {
  QDBusConnectionInterface* names = bus.interface();
  return names && names->activatableServiceNames().value().contains(kPortal);
}

// Receives the Response of one request object.
class Response : public QObject {
  Q_OBJECT
 public:
  QEventLoop loop;
  std::uint32_t code = 2;
  QVariantMap results;
  bool answered = false;

 public slots:
  void take(uint code, const QVariantMap& results) {
    this->code = code;
    this->results = results;
    answered = true;
    loop.quit();
  }
};

}  // namespace

std::optional<QStringList> portalOpenFiles(const PortalFileRequest& request) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || (!nameOwned(bus) && !nameActivatable(bus))) return std::nullopt;
  qDBusRegisterMetaType<std::pair<std::uint32_t, QString>>();
  qDBusRegisterMetaType<PortalFilter>();
  qDBusRegisterMetaType<PortalFilters>();

  // The request's object path follows from our name and the token: subscribed
  // to before the call, so that a quick answer is not missed.
  const QString token = QStringLiteral("sonvel%1").arg(QRandomGenerator::global()->generate());
  QString sender = bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  QString path = kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
  const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
  Response response;
  auto subscribe = [&](const QString& at) {
    bus.connect(kPortal, at, requestInterface, QStringLiteral("Response"), &response,
                SLOT(take(uint, QVariantMap)));
  };
  subscribe(path);

  PortalFilters filters;
  for (const auto& [name, patterns] : request.filters) {
    PortalFilter f{name, {}};
    for (const QString& p : patterns) f.patterns.append({0u, p});
    filters.append(f);
  }
  QVariantMap options{{QStringLiteral("handle_token"), token},
                      {QStringLiteral("multiple"), request.multiple},
                      {QStringLiteral("modal"), false}};
  if (!filters.isEmpty()) {
    const auto current = static_cast<qsizetype>(
        std::min<std::size_t>(request.currentFilter, static_cast<std::size_t>(filters.size()) - 1));
    options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
    options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters[current]));
  }
  if (!request.folder.isEmpty()) {
    QByteArray folder = request.folder.toUtf8();
    folder.append('\0');  // the portal takes a NUL-ended byte string
    options.insert(QStringLiteral("current_folder"), folder);
  }
  QDBusMessage open = QDBusMessage::createMethodCall(
      kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.FileChooser"),
      QStringLiteral("OpenFile"));
  open << QString() << request.title << options;
  QDBusMessage reply = bus.call(open, QDBus::Block, kCallMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    bus.disconnect(kPortal, path, requestInterface, QStringLiteral("Response"), &response,
                   SLOT(take(uint, QVariantMap)));
    return std::nullopt;  // no file chooser behind the portal
  }
  // An older portal may name another request object.
  const QString handle = reply.arguments().first().value<QDBusObjectPath>().path();
  if (!handle.isEmpty() && handle != path) {
    bus.disconnect(kPortal, path, requestInterface, QStringLiteral("Response"), &response,
                   SLOT(take(uint, QVariantMap)));
    path = handle;
    subscribe(path);
  }
  // A portal that goes away answers nothing: its leaving ends the wait.
  QDBusServiceWatcher gone(kPortal, bus, QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &response.loop,
                   &QEventLoop::quit);
  if (!response.answered) response.loop.exec();  // the program's queue is served meanwhile
  bus.disconnect(kPortal, path, requestInterface, QStringLiteral("Response"), &response,
                 SLOT(take(uint, QVariantMap)));
  QStringList files;
  if (response.code != 0) return files;  // cancelled, or the chooser failed
  for (const QString& uri : response.results.value(QStringLiteral("uris")).toStringList()) {
    const QUrl url(uri);
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

std::optional<bool> portalPrefersDark() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::nullopt;
  QDBusMessage read = QDBusMessage::createMethodCall(
      kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Settings"),
      QStringLiteral("Read"));
  read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
  // Only a running portal answers: without one the bus says so at once, in the
  // one round trip the start waits for.
  read.setAutoStartService(false);
  QDBusMessage reply = bus.call(read, QDBus::Block, 2000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return std::nullopt;
  // A variant in a variant (the older Read wraps the value once more).
  QVariant value = reply.arguments().first();
  while (value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  bool ok = false;
  const uint scheme = value.toUInt(&ok);
  if (!ok || scheme == 0) return std::nullopt;  // 0: no preference
  return scheme == 1;
}

}  // namespace desktop

#include "portal.moc"
