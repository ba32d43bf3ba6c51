// The thread's message queue and the messages sent to windows, with the
// system's rules: a message sent to another thread's window runs there, a
// posted one waits in its thread's queue, the quit request comes last.
#include <memory>

#include "platform/constants.h"
#include "platform/portable/default_window_proc.h"
#include "platform/portable/emulated_platform.h"

namespace portable {

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

LResult EmulatedPlatform::defWindowProc(Window w, std::uint32_t message, WParam wp, LParam lp) {
  return defaultWindowProc(*this, w, message, wp, lp);
}

LResult EmulatedPlatform::sendMessage(Window w, std::uint32_t message, WParam wp, LParam lp) {
  WindowRecord* rec = windowRecord(w);
  if (!rec) return 0;
  WindowThread* owner = thread(rec->thread);
  if (!owner || owner == &currentThread()) return callWindowProc(rec, message, wp, lp);
  // Held apart from this frame: a nested loop in the handler can hand the turn
  // back before the handler has returned.
  auto result = std::make_shared<LResult>(0);
  runOnThread(*owner,
              [this, result, w, message, wp, lp] { *result = callWindowProc(w, message, wp, lp); });
  return *result;
}

bool EmulatedPlatform::postMessage(Window w, std::uint32_t message, WParam wp, LParam lp) {
  WindowThread* target = nullptr;
  if (w) {
    int owner = 0;
    {
      std::lock_guard lock(tables_);
      auto it = windows_.find(w.value);
      if (it == windows_.end()) return false;
      owner = it->second.thread;
    }
    target = thread(owner);
    if (!target) return false;
  } else {
    target = &currentThread();
  }
  target->queue.post(platform::Message{w, message, wp, lp});
  return true;
}

void EmulatedPlatform::postQuitMessage(int exitCode) { currentThread().queue.postQuit(exitCode); }

int EmulatedPlatform::getMessage(platform::Message& out) {
  WindowThread& t = currentThread();
  for (;;) {
    beforeLook(t, false);
    if (t.queue.take(out, true)) return out.message == platform::WM_QUIT ? 0 : 1;
    waitForMessage(t);
  }
}

bool EmulatedPlatform::peekMessage(platform::Message& out, bool remove) {
  WindowThread& t = currentThread();
  beforeLook(t, true);
  return t.queue.take(out, remove);
}

LResult EmulatedPlatform::dispatchMessage(const platform::Message& m) {
  if (!m.window) return 0;  // a thread message reaches no window
  return callWindowProc(m.window, m.message, m.wParam, m.lParam);
}

}  // namespace portable
