/*
 * Gives a menu opened on Wayland while no window has the focus a fixed size, and a filter that
 * closes it on deactivation.
 */
#include "platform/desktop/wayland_menu.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

namespace desktop {

namespace {

class CloseWhenLeft : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowDeactivate)
      if (auto* menu = qobject_cast<QMenu*>(watched)) menu->close();
    return false;
  }
};

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

void prepareStandAloneMenu(QMenu& menu) {
  if (!onWayland() || QGuiApplication::focusWindow()) return;
  // A menu may be prepared more than once: one filter is enough, and as the menu's child it is
  // deleted with it.
  if (!menu.findChild<CloseWhenLeft*>(QString(), Qt::FindDirectChildrenOnly))
    menu.installEventFilter(new CloseWhenLeft(&menu));
  menu.setMinimumSize(0, 0);  // its size of now, not of the last time
  menu.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The style has to be applied before sizeHint is read, since it affects the size.
  menu.ensurePolished();
  menu.setFixedSize(menu.sizeHint());
}

}  // namespace desktop
