#include "platform/desktop/tray.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <iostream>

#include "platform/constants.h"
#include "platform/desktop/desktop_state.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/exported_label.h"
#include "platform/desktop/menus.h"

namespace desktop {

// One round trip: a watcher that is not there answers with an error at once.
bool statusNotifierHostPresent() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  QDBusMessage get = QDBusMessage::createMethodCall(
      watcher, QStringLiteral("/StatusNotifierWatcher"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get.setArguments({watcher, QStringLiteral("IsStatusNotifierHostRegistered")});
  QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

// A StatusNotifierItem host gets the tip as the item's title, which is plain
// text. Qt's XEmbed tray shows it in a tooltip that takes text looking like
// markup for rich text; there it goes as rich text that shows the plain one.
QString trayToolTip(const std::string& tip, bool statusNotifier) {
  const QString text = QString::fromUtf8(tip.c_str());
  if (statusNotifier || text.isEmpty()) return text;
  return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

Tray::Tray(Poster post, MenuTable& menus) : post_(std::move(post)), menus_(menus) {
  menus_.setChangeListener([this] { offerMenu(); });
}

Tray::~Tray() { delete icon_; }

// A StatusNotifierItem host answers on the session bus; otherwise Qt looks for
// an XEmbed tray. The first answer also tells which of the two Qt uses, since
// Qt makes the same test once per process.
bool Tray::trayPresent() {
  statusNotifier_ = statusNotifierHostPresent();
  found_ = statusNotifier_ || QSystemTrayIcon::isSystemTrayAvailable();
  return found_;
}

// Waits in a local loop (our queue is not served; nothing is queued this early).
bool Tray::waitForTray() {
  if (icon_ || found_ || trayPresent()) return true;
  QDeadlineTimer deadline(waitMs_);
  while (!deadline.hasExpired()) {
    QEventLoop loop;
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    loop.exec();
    if (trayPresent()) return true;
  }
  return false;
}

bool Tray::add(const platform::TrayIconData& data, const QIcon& icon) {
  if (icon_ || !data.window) return false;
  if (!waitForTray()) return false;
  window_ = data.window;
  id_ = data.id;
  callback_ = data.callbackMessage;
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
  modify(data, icon);
  offerMenu();
  icon_->show();
  return true;
}

bool Tray::modify(const platform::TrayIconData& data, const QIcon& icon) {
  if (!icon_ || data.window != window_ || data.id != id_) return false;
  if (data.flags & platform::NIF_MESSAGE) callback_ = data.callbackMessage;
  if (data.flags & platform::NIF_ICON) {
    if (icon.isNull()) {
      QPixmap blank(16, 16);
      blank.fill(Qt::transparent);
      icon_->setIcon(QIcon(blank));
    } else {
      icon_->setIcon(icon);
    }
  }
  if (data.flags & platform::NIF_TIP) icon_->setToolTip(trayToolTip(data.tip, statusNotifier_));
  return true;
}

bool Tray::remove(const platform::TrayIconData& data) {
  if (!icon_ || data.window != window_ || data.id != id_) return false;
  icon_->hide();
  icon_->deleteLater();
  icon_ = nullptr;
  found_ = false;       // the next add looks again
  exported_ = nullptr;  // went with the icon's menu registration
  exportedSubmenus_.clear();
  window_ = platform::Window{};
  return true;
}

void Tray::hideNow() {
  if (icon_) icon_->hide();
}

// A press and its release, as the shell reports them.
void Tray::mouse(std::uint32_t down, std::uint32_t up) {
  if (!window_ || !callback_) return;
  post_({window_, callback_, id_, static_cast<platform::LParam>(down)});
  post_({window_, callback_, id_, static_cast<platform::LParam>(up)});
}

// On an XEmbed tray Qt pops a context menu itself on a right click, and the
// program shows its own at the right press: so the menu is offered only to a
// StatusNotifierItem host, which draws it from the exported menu (or asks for
// it with ContextMenu, which reaches the program as the right press).
void Tray::offerMenu() {
  if (!icon_ || !statusNotifier_ || mirrorPending_) return;
  mirrorPending_ = true;  // one copy after a burst of changes (a whole rebuild)
  QTimer::singleShot(0, icon_, [this] { mirrorMenu(); });
}

void Tray::mirrorMenu() {
  mirrorPending_ = false;
  if (!icon_) return;
  if (!exported_) {
    exported_ = new QMenu();
    icon_->setContextMenu(exported_);
  }
  exported_->clear();
  for (QMenu* sub : exportedSubmenus_) sub->clear();
  std::size_t submenus = 0;
  if (QMenu* source = menus_.newestRootPopup()) copyInto(exported_, source, submenus);
}

// Submenus are refilled, never replaced: Qt gives every new submenu of an
// exported menu a D-Bus menu of its own and never frees it.
QMenu* Tray::exportedSubmenu(std::size_t index) {
  while (exportedSubmenus_.size() <= index) exportedSubmenus_.push_back(new QMenu(exported_));
  return exportedSubmenus_[index];
}

void Tray::copyInto(QMenu* target, QMenu* source, std::size_t& submenus) {
  for (QAction* a : source->actions()) {
    if (a->isSeparator()) {
      target->addSeparator();
    } else if (QMenu* sub = a->menu()) {
      QMenu* copy = exportedSubmenu(submenus++);
      copy->setTitle(exportedMenuText(a->text()));
      copyInto(copy, sub, submenus);
      target->addMenu(copy)->setIcon(a->icon());
    } else {
      QAction* copy = target->addAction(a->icon(), exportedMenuText(a->text()));
      copy->setEnabled(a->isEnabled());
      copy->setCheckable(a->isCheckable());
      copy->setChecked(a->isChecked());
      std::uint32_t id = a->data().toUInt();
      QObject::connect(copy, &QAction::triggered, copy, [this, id] {
        if (window_) post_({window_, platform::WM_COMMAND, id, 0});
      });
    }
  }
}

// ---- The notification icon ----------------------------------------------------

void DesktopPlatform::setTrayWaitMs(int ms) { impl_->tray.setWaitMs(ms); }

void DesktopPlatform::setProgramTexts(ProgramTexts texts) { impl_->texts = std::move(texts); }

bool DesktopPlatform::shellNotifyIcon(platform::TrayAction action,
                                      const platform::TrayIconData& data) {
  QIcon icon = data.icon ? impl_->images.iconSet(data.icon.value) : QIcon();
  switch (action) {
    case platform::TrayAction::Add:
      if (!impl_->tray.waitForTray()) {
        const ProgramTexts& texts = impl_->texts;
        std::cerr << "sonvel: " << texts.noTray << std::endl;
        impl_->endingWithoutTray = true;
        desktop::messageBox(texts.noTray, texts.noTrayTitle, platform::MB_ICONWARNING);
        exitProcess(1);
      }
      return impl_->tray.add(data, icon);
    case platform::TrayAction::Modify:
      return impl_->tray.modify(data, icon);
    case platform::TrayAction::Delete:
      return impl_->tray.remove(data);
  }
  return false;
}

}  // namespace desktop
