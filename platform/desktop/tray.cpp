#include "platform/desktop/tray.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>
#include <QtEndian>
#include <algorithm>
#include <iostream>
#include <utility>

#include "platform/constants.h"
#include "platform/desktop/desktop_state.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/menus.h"
#include "platform/desktop/status_notifier_item.h"

namespace desktop {

namespace {

// A StatusNotifierItem host takes every size it may draw: 16 to 48 px.
DBusImages dbusImages(const QIcon& icon) {
  DBusImages images;
  QList<QSize> sizes = icon.availableSizes();
  if (sizes.isEmpty()) sizes = {QSize(16, 16), QSize(22, 22), QSize(32, 32)};
  for (const QSize& size : sizes) {
    if (size.width() > 64 || size.height() > 64) continue;
    QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) continue;
    DBusImage out{image.width(), image.height(), QByteArray()};
    out.argb.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
    auto* to = reinterpret_cast<quint32*>(out.argb.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) *to++ = qToBigEndian<quint32>(row[x]);
    }
    images.append(out);
  }
  return images;
}

QIcon blankIcon() {
  QPixmap blank(16, 16);
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

// Qt's XEmbed icon is a widget of its own class and gives no signal for the
// wheel: its wheel events are taken on their way to it.
class WheelFilter : public QObject {
 public:
  explicit WheelFilter(std::function<void(int)> onWheel) : onWheel_(std::move(onWheel)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
        qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") == 0) {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (delta != 0) onWheel_(delta);
      return true;
    }
    return false;
  }

 private:
  std::function<void(int)> onWheel_;
};

}  // namespace

namespace {

QDBusMessage hostQuery() {
  const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  QDBusMessage get = QDBusMessage::createMethodCall(
      watcher, QStringLiteral("/StatusNotifierWatcher"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get.setArguments({watcher, QStringLiteral("IsStatusNotifierHostRegistered")});
  return get;
}

bool hostRegistered(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

constexpr int kHostQueryMs = 2000;

}  // namespace

// One round trip: a watcher that is not there answers with an error at once.
bool statusNotifierHostPresent() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  return hostRegistered(bus.call(hostQuery(), QDBus::Block, kHostQueryMs));
}

// A StatusNotifierItem host gets the tip as the item's title, which is plain
// text. Qt's XEmbed tray shows it in a tooltip that takes text looking like
// markup for rich text; there it goes as rich text that shows the plain one.
QString trayToolTip(const std::string& tip, bool statusNotifier) {
  const QString text = QString::fromUtf8(tip.c_str());
  if (statusNotifier || text.isEmpty()) return text;
  return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

platform::LParam wheelNotification(int delta) {
  const auto distance =
      static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(delta, -32768, 32767)));
  return static_cast<platform::LParam>((static_cast<std::uint32_t>(distance) << 16) |
                                       platform::WM_MOUSEWHEEL);
}

Tray::Tray(Poster post, MenuTable& menus)
    : post_(std::move(post)), menus_(menus), context_(std::make_unique<QObject>()) {
  menus_.setChangeListener([this] { offerMenu(); });
}

Tray::~Tray() {
  delete icon_;
  item_.reset();
}

// A StatusNotifierItem host answers on the session bus; otherwise Qt looks for
// an XEmbed tray. The answer also tells which of the two the icon goes to.
bool Tray::trayPresent() {
  if (hostAsked_) {
    hostAsked_->waitForFinished();
    statusNotifier_ = hostRegistered(hostAsked_->reply());
    hostAsked_.reset();
  } else {
    statusNotifier_ = statusNotifierHostPresent();
  }
  found_ = statusNotifier_ || QSystemTrayIcon::isSystemTrayAvailable();
  return found_;
}

// The answer comes while the program goes on; the first look takes it.
void Tray::askForHost() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && !shown()) hostAsked_ = bus.asyncCall(hostQuery(), kHostQueryMs);
}

// Waits in a local loop (our queue is not served; nothing is queued this early).
bool Tray::waitForTray() {
  if (shown() || found_ || trayPresent()) return true;
  QDeadlineTimer deadline(waitMs_);
  while (!deadline.hasExpired()) {
    QEventLoop loop;
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    loop.exec();
    if (trayPresent()) return true;
  }
  return false;
}

bool Tray::add(const platform::TrayIconData& data, const QIcon& icon, const QString& themeName) {
  if (shown() || !data.window) return false;
  if (!waitForTray()) return false;
  window_ = data.window.value;
  id_ = data.id;
  callback_ = data.callbackMessage;
  if (statusNotifier_) {
    StatusNotifierItem::Handlers handlers;
    handlers.activate = [this] { mouse(platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP); };
    handlers.secondary = [this] { mouse(platform::WM_MBUTTONDOWN, platform::WM_MBUTTONUP); };
    handlers.contextMenu = [this] { mouse(platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP); };
    handlers.wheel = [this](int delta) { wheel(delta); };
    handlers.command = [this](std::uint32_t command) {
      if (std::uintptr_t w = window_)
        post_({platform::Window{w}, platform::WM_COMMAND, command, 0});
    };
    item_ = std::make_unique<StatusNotifierItem>(std::move(handlers));
    modify(data, icon, themeName);
    item_->setMenu(menus_.exportedMenu());
    if (!item_->start()) {
      item_.reset();
      window_ = 0;
      return false;
    }
    menus_.setPreparedAhead(false);
    return true;
  }
  icon_ = new QSystemTrayIcon();
  QObject::connect(icon_, &QSystemTrayIcon::activated, icon_,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     switch (reason) {
                       case QSystemTrayIcon::Trigger:
                         mouse(platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP);
                         break;
                       case QSystemTrayIcon::DoubleClick:
                         mouse(platform::WM_LBUTTONDBLCLK, platform::WM_LBUTTONUP);
                         break;
                       case QSystemTrayIcon::Context:
                         mouse(platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP);
                         break;
                       case QSystemTrayIcon::MiddleClick:
                         mouse(platform::WM_MBUTTONDOWN, platform::WM_MBUTTONUP);
                         break;
                       default:
                         break;
                     }
                   });
  if (!wheelFilter_) {
    wheelFilter_ = new WheelFilter([this](int delta) { wheel(delta); });
    wheelFilter_->setParent(context_.get());
    qApp->installEventFilter(wheelFilter_);
  }
  modify(data, icon, themeName);
  icon_->show();
  return true;
}

bool Tray::modify(const platform::TrayIconData& data, const QIcon& icon, const QString& themeName) {
  if (!shown() || data.window.value != window_ || data.id != id_) return false;
  if (data.flags & platform::NIF_MESSAGE) callback_ = data.callbackMessage;
  if (data.flags & platform::NIF_ICON) {
    const QIcon shownIcon = icon.isNull() ? blankIcon() : icon;
    if (item_) item_->setIcon(dbusImages(shownIcon), icon.isNull() ? QString() : themeName);
    if (icon_) icon_->setIcon(shownIcon);
  }
  if (data.flags & platform::NIF_TIP) {
    if (item_) item_->setToolTip(trayToolTip(data.tip, true));
    if (icon_) icon_->setToolTip(trayToolTip(data.tip, false));
  }
  return true;
}

void Tray::nameIcon(const QIcon& icon, const QString& themeName) {
  if (item_ && !icon.isNull()) item_->setIcon(dbusImages(icon), themeName);
}

bool Tray::remove(const platform::TrayIconData& data) {
  if (!shown() || data.window.value != window_ || data.id != id_) return false;
  if (icon_) {
    icon_->hide();
    icon_->deleteLater();
    icon_ = nullptr;
  }
  item_.reset();   // its names and objects leave the bus
  found_ = false;  // the next add looks again
  menus_.setPreparedAhead(true);
  window_ = 0;
  return true;
}

void Tray::hideNow() {
  if (icon_) icon_->hide();
  item_.reset();
}

// A press and its release, as the shell reports them. Any thread.
void Tray::mouse(std::uint32_t down, std::uint32_t up) {
  const std::uintptr_t w = window_;
  const std::uint32_t callback = callback_;
  if (!w || !callback) return;
  post_({platform::Window{w}, callback, id_, static_cast<platform::LParam>(down)});
  post_({platform::Window{w}, callback, id_, static_cast<platform::LParam>(up)});
}

void Tray::wheel(int delta) {
  const std::uintptr_t w = window_;
  const std::uint32_t callback = callback_;
  if (!w || !callback) return;
  post_({platform::Window{w}, callback, id_, wheelNotification(delta)});
}

// A StatusNotifierItem host draws the menu itself from what we export (or asks
// for it with ContextMenu, which reaches the program as the right press). On an
// XEmbed tray the program shows its own menu at the right press.
void Tray::offerMenu() {
  if (!item_ || exportPending_) return;
  exportPending_ = true;  // one picture after a burst of changes (a whole rebuild)
  QTimer::singleShot(0, context_.get(), [this] { exportMenu(); });
}

void Tray::exportMenu() {
  exportPending_ = false;
  if (!item_) return;
  if (auto items = menus_.exportedChanges())
    item_->updateMenu(*items);
  else
    item_->setMenu(menus_.exportedMenu());
}

// ---- The notification icon ----------------------------------------------------

void DesktopPlatform::setTrayWaitMs(int ms) { impl_->tray.setWaitMs(ms); }

void DesktopPlatform::askForTrayAhead() { impl_->tray.askForHost(); }

void DesktopPlatform::setProgramTexts(ProgramTexts texts) { impl_->texts = std::move(texts); }

bool DesktopPlatform::shellNotifyIcon(platform::TrayAction action,
                                      const platform::TrayIconData& data) {
  QIcon icon = data.icon ? impl_->images.iconSet(data.icon.value) : QIcon();
  const bool later = impl_->trayIconNamedLater;
  QString themeName =
      data.icon && !later ? impl_->images.installedThemeName(data.icon.value) : QString();
  // Until the program waits, the icon shown is named later.
  auto shown = [&](bool done) {
    if (done && later && (data.flags & platform::NIF_ICON)) impl_->unnamedTrayIcon = data.icon;
    return done;
  };
  switch (action) {
    case platform::TrayAction::Add:
      if (!impl_->tray.waitForTray()) {
        const ProgramTexts& texts = impl_->texts;
        std::string line = texts.noTray;  // one line on the terminal
        for (std::size_t at; (at = line.find("\n\n")) != std::string::npos;)
          line.replace(at, 2, " ");
        std::cerr << "sonvel: " << line << std::endl;
        impl_->endingWithoutTray = true;
        desktop::messageBox(texts.noTray, texts.noTrayTitle, platform::MB_ICONWARNING);
        exitProcess(1);
      }
      return shown(impl_->tray.add(data, icon, themeName));
    case platform::TrayAction::Modify:
      return shown(impl_->tray.modify(data, icon, themeName));
    case platform::TrayAction::Delete:
      if (!impl_->tray.remove(data)) return false;
      impl_->unnamedTrayIcon = {};
      return true;
  }
  return false;
}

void DesktopPlatform::nameTrayIcon() {
  if (!impl_->trayIconNamedLater) return;
  impl_->trayIconNamedLater = false;
  const platform::Icon icon = std::exchange(impl_->unnamedTrayIcon, platform::Icon{});
  if (!icon) return;
  const QString themeName = impl_->images.installedThemeName(icon.value);
  if (!themeName.isEmpty()) impl_->tray.nameIcon(impl_->images.iconSet(icon.value), themeName);
}

}  // namespace desktop
