/*
 * Shows the program in the desktop's tray over the session bus and turns the host's calls into
 * calls of the program's handlers. start puts the item and its menu on the bus, asks for a name
 * and announces it to the watcher, again whenever a watcher appears. setIcon and setToolTip store
 * new state and send only a signal; hosts then fetch the state through properties. That state is
 * guarded by mutex_, while the handlers run on whichever thread delivers the message.
 */
#include "platform/desktop/status_notifier_item.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <atomic>

namespace desktop {

namespace {
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int kNotch = 120;

// Counts the items this process has started, so that each gets a bus name of its own even after an
// earlier one is gone.
std::atomic<int> itemsMade{0};
}  // namespace

// Turns a host's scroll step into wheel units of 120 to the notch; horizontal scrolling and a
// delta of 0 give 0. Hosts differ in the size of their steps, so a small one counts as a full
// notch: 15 gives 120 and -1 gives -120. Larger ones pass unchanged, 300 as 300, up to 32 notches:
// 5000 gives 3840.
int wheelNotches(int delta, const QString& orientation) {
  if (delta == 0 || orientation.compare(QLatin1String("vertical"), Qt::CaseInsensitive) != 0)
    return 0;
  if (delta >= kNotch || delta <= -kNotch) return std::clamp(delta, -32 * kNotch, 32 * kNotch);
  return delta > 0 ? kNotch : -kNotch;
}

// menu_ takes its handler from handlers_, as the parameter has been moved from by then; handlers_
// therefore has to be declared before menu_ in the class.
StatusNotifierItem::StatusNotifierItem(Handlers handlers)
    : handlers_(std::move(handlers)),
      menu_(handlers_.command),
      bus_(QDBusConnection::sessionBus()) {
  // QtDBus can only send structures of our own, such as the icon images, once their types are
  // registered.
  registerDBusTypes();
}

StatusNotifierItem::~StatusNotifierItem() {
  // Goes first because its callback captures this.
  delete watcher_;
  if (registered_) {
    bus_.unregisterObject(kItemPath);
    bus_.unregisterObject(QString::fromLatin1(DBusMenu::kPath));
    bus_.unregisterService(service_);
  }
}

// On false nothing stays registered and no signal will be sent, so the caller can do without the
// tray icon.
bool StatusNotifierItem::start() {
  if (!bus_.isConnected()) return false;
  if (!bus_.registerVirtualObject(kItemPath, this)) return false;
  if (!bus_.registerVirtualObject(QString::fromLatin1(DBusMenu::kPath), &menu_)) {
    // Without its menu the item would point hosts to a path where nothing answers, so it is taken
    // back.
    bus_.unregisterObject(kItemPath);
    return false;
  }
  menu_.setBus(bus_);
  // The name hosts expect: the process and a count of its items.
  service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++itemsMade);
  requestName();
  // Says that the objects are on the bus, not that the name has been granted. It opens the way for
  // signal and tells the destructor to clean up.
  registered_ = true;
  // Watching starts before the first registration, so a watcher that appears in between is not
  // missed. One that restarts has forgotten its items and is told again through the same callback.
  watcher_ = new QDBusServiceWatcher(kWatcher, bus_, QDBusServiceWatcher::WatchForRegistration);
  QObject::connect(watcher_, &QDBusServiceWatcher::serviceRegistered, watcher_,
                   [this] { registerWithWatcher(); });
  registerWithWatcher();
  return true;
}

// Not waited for: the bus takes the name before it passes on anything sent
// after the request, the registration with the watcher first of all. The name
// is ours alone (the process and a count), so the request cannot fail for want of it.
void StatusNotifierItem::requestName() {
  // With this flag the bus refuses a name that is held elsewhere instead of placing the request in
  // a queue.
  constexpr uint kDoNotQueue = 4;  // as QDBusConnection::registerService asks
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  request << service_ << kDoNotQueue;
  bus_.send(request);
}

// Hands over the bus name alone, without a path, so the item has to sit at the standard path in
// kItemPath.
void StatusNotifierItem::registerWithWatcher() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                     QStringLiteral("RegisterStatusNotifierItem"));
  call << service_;
  bus_.send(call);  // the answer does not matter: a watcher that comes later is told again
}

void StatusNotifierItem::setIcon(DBusImages images, QString themeName) {
  {
    std::lock_guard lock(mutex_);
    // The same name and the same pixels send no signal, which spares hosts from fetching all the
    // images again. The pixels are compared only when the name and the number of images agree.
    if (images_.size() == images.size() && iconName_ == themeName) {
      bool same = true;
      for (qsizetype i = 0; same && i < images.size(); ++i)
        same = images_[i].argb == images[i].argb;
      if (same) return;
    }
    images_ = std::move(images);
    iconName_ = std::move(themeName);
  }
  // Sent after the lock is released: hosts respond by reading the properties, which need the same
  // mutex.
  signal("NewIcon");
}

void StatusNotifierItem::setToolTip(QString tip) {
  {
    std::lock_guard lock(mutex_);
    if (tip_ == tip) return;
    tip_ = std::move(tip);
  }
  // Two signals for one change, because properties gives the tip as the title as well.
  signal("NewToolTip");
  signal("NewTitle");
}

void StatusNotifierItem::signal(const char* name, const QVariantList& args) {
  // State set before start is kept without a signal; hosts find it when they first read the
  // properties.
  if (!registered_) return;
  QDBusMessage s = QDBusMessage::createSignal(kItemPath, kItemInterface, QString::fromLatin1(name));
  s.setArguments(args);
  bus_.send(s);
}

QVariantMap StatusNotifierItem::properties() const {
  // Held while the whole map is built, so a reply never mixes an old icon name with new images.
  std::lock_guard lock(mutex_);
  // The tip is the item's title too: hosts that show no tooltip read that.
  DBusToolTip tip{QString(), DBusImages(), tip_, QString()};
  return {
      {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
      {QStringLiteral("Id"), QCoreApplication::applicationName()},
      {QStringLiteral("Title"), tip_},
      {QStringLiteral("Status"), QStringLiteral("Active")},
      {QStringLiteral("WindowId"), 0},
      {QStringLiteral("IconThemePath"), QString()},
      {QStringLiteral("IconName"), iconName_},
      {QStringLiteral("IconPixmap"), QVariant::fromValue(images_)},
      {QStringLiteral("OverlayIconName"), QString()},
      {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(DBusImages())},
      {QStringLiteral("AttentionIconName"), QString()},
      {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(DBusImages())},
      {QStringLiteral("AttentionMovieName"), QString()},
      {QStringLiteral("ToolTip"), QVariant::fromValue(tip)},
      {QStringLiteral("ItemIsMenu"), false},
      {QStringLiteral("Menu"),
       QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(DBusMenu::kPath)))},
  };
}

bool StatusNotifierItem::handleMessage(const QDBusMessage& m, const QDBusConnection& bus) {
  const QList<QVariant> args = m.arguments();
  const QString member = m.member();
  // Property calls come on an interface of their own and are answered from a fresh snapshot,
  // before the item's methods are considered.
  if (m.interface() == kDBusProperties) return answerPropertyCall(m, bus, properties());
  // D-Bus allows a call to leave out its interface; such a call is matched by its method name
  // alone.
  if (!m.interface().isEmpty() && m.interface() != kItemInterface) return false;
  if (member == QLatin1String("Activate")) {
    if (handlers_.activate) handlers_.activate();
  } else if (member == QLatin1String("SecondaryActivate")) {
    if (handlers_.secondary) handlers_.secondary();
  } else if (member == QLatin1String("ContextMenu")) {
    // The screen position that comes with this call and with the two above is not passed on.
    if (handlers_.contextMenu) handlers_.contextMenu();
  } else if (member == QLatin1String("Scroll") && args.size() == 2) {
    // A Scroll without exactly two arguments does not get here; it falls through to the last
    // branch and is turned down. A step of 0 or a horizontal one is answered but not passed on.
    const int notches = wheelNotches(args[0].toInt(), args[1].toString());
    if (notches != 0 && handlers_.wheel) handlers_.wheel(notches);
  } else if (member != QLatin1String("ProvideXdgActivationToken")) {
    return false;
  }
  // The reply follows the handler, so a handler that blocks keeps the host waiting. An activation
  // token gets this reply too, though nothing is done with it.
  bus.send(m.createReply());
  return true;
}

QString StatusNotifierItem::introspect(const QString&) const {
  // Kept by hand: a property added to properties or a method added to handleMessage has to be
  // described here too, or hosts that rely on introspection will not see it.
  return QStringLiteral(
      "<interface name=\"org.kde.StatusNotifierItem\">"
      "<property name=\"Category\" type=\"s\" access=\"read\"/>"
      "<property name=\"Id\" type=\"s\" access=\"read\"/>"
      "<property name=\"Title\" type=\"s\" access=\"read\"/>"
      "<property name=\"Status\" type=\"s\" access=\"read\"/>"
      "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
      "<property name=\"IconThemePath\" type=\"s\" access=\"read\"/>"
      "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
      "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
      "<property name=\"OverlayIconName\" type=\"s\" access=\"read\"/>"
      "<property name=\"OverlayIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
      "<property name=\"AttentionIconName\" type=\"s\" access=\"read\"/>"
      "<property name=\"AttentionIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
      "<property name=\"AttentionMovieName\" type=\"s\" access=\"read\"/>"
      "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
      "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
      "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
      "<method name=\"ContextMenu\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
      "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
      "<method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
      "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
      "<method name=\"SecondaryActivate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
      "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
      "<method name=\"Scroll\"><arg name=\"delta\" type=\"i\" direction=\"in\"/>"
      "<arg name=\"orientation\" type=\"s\" direction=\"in\"/></method>"
      "<method name=\"ProvideXdgActivationToken\"><arg name=\"token\" type=\"s\" "
      "direction=\"in\"/></method>"
      "<signal name=\"NewTitle\"/><signal name=\"NewIcon\"/><signal name=\"NewAttentionIcon\"/>"
      "<signal name=\"NewOverlayIcon\"/><signal name=\"NewToolTip\"/>"
      "<signal name=\"NewStatus\"><arg name=\"status\" type=\"s\"/></signal>"
      "</interface>");
}

}  // namespace desktop
