/*
 * Keeps one repeating QTimer for each pair of window and id; a timeout posts WM_TIMER to the
 * thread's queue instead of calling the window directly.
 */
#include "platform/desktop/timers.h"

#include "platform/constants.h"
#include "platform/desktop/desktop_state.h"

namespace desktop {

bool TimerTable::set(platform::Window w, std::uintptr_t id, std::uint32_t ms, Poster post) {
  if (!w) return false;
  std::unique_ptr<QTimer>& timer = timers_[{w, id}];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [w, id, post = std::move(post)] {
      post({w, platform::WM_TIMER, id, 0});
    });
  }
  // For a pair already in the table this restarts the same timer with the new interval; its first
  // connection stays, so a timeout posts one message.
  timer->start(static_cast<int>(ms));
  return true;
}

// Erasing the entry destroys the QTimer, which stops it.
bool TimerTable::kill(platform::Window w, std::uintptr_t id) { return timers_.erase({w, id}) > 0; }

bool DesktopPlatform::setTimer(platform::Window w, std::uintptr_t id, std::uint32_t ms) {
  return isWindow(w) && impl_->timers.set(w, id, ms, [this](const platform::Message& m) {
    impl_->thread.queue.post(m);
  });
}

bool DesktopPlatform::killTimer(platform::Window w, std::uintptr_t id) {
  return impl_->timers.kill(w, id);
}

}  // namespace desktop
