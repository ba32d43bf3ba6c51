// A thread's message queue with the system's rules: posted messages come out in
// order, and a quit request comes out only once no posted message is left.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/platform.h"

namespace portable {

class MessageQueue {
 public:
  // May be called from any thread.
  void post(const platform::Message& message);
  void postQuit(int exitCode);
  // Called outside the lock after every post and quit request, and after a take
  // that leaves work behind: a handler of the message taken may open a modal
  // loop, and what is still queued must reach it there (a backend wakes its loop).
  void setWakeup(std::function<void()> wakeup);

  // The next message, the quit message (WM_QUIT, wParam = exit code) last.
  bool take(platform::Message& out, bool remove);
  // The next posted message, taken out; a quit request stays (a modal loop's look).
  bool takePosted(platform::Message& out);
  bool hasWork() const;      // a message or a quit request is waiting
  std::size_t size() const;  // posted messages, without the quit request
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<platform::Message> messages_;
  std::optional<int> quit_;
  std::function<void()> wakeup_;
};

}  // namespace portable
