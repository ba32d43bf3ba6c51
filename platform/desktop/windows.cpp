// What the desktop adds to the emulated window system: one thread of windows
// whose waits and looks go through Qt's loop, the screen and the cursor.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/desktop/desktop_state.h"
#include "platform/portable/system_values.h"

namespace desktop {

portable::WindowThread& DesktopPlatform::currentThread() { return impl_->thread; }

portable::WindowThread* DesktopPlatform::thread(int id) {
  return id == impl_->thread.id ? &impl_->thread : nullptr;
}

void DesktopPlatform::beforeLook(portable::WindowThread&, bool peeking) {
  if (peeking) impl_->waker.handlePending();
}

void DesktopPlatform::waitForMessage(portable::WindowThread&) {
  impl_->ahead.release();  // back in the loop: a list looked at ahead is done with
  nameTrayIcon();
  impl_->waker.wait();
}

int DesktopPlatform::systemMetric(int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return portable::systemMetric(index, screen ? screen->geometry().width() : 1024,
                                screen ? screen->geometry().height() : 768);
}

platform::Point DesktopPlatform::cursorPos() {
  QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

}  // namespace desktop
