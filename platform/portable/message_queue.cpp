/*
 * Keeps posted messages in a deque and the quit request apart from them, both under one mutex.
 * Posting stores the work and then calls the wakeup; the take methods call it again when they
 * leave work behind.
 */
#include "platform/portable/message_queue.h"

#include "platform/constants.h"

namespace portable {

void MessageQueue::post(const platform::Message& message) {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
    // Copied under the lock and called after it: the mutex isn't recursive, so a wakeup that came
    // back into the queue would otherwise deadlock.
    wakeup = wakeup_;
  }
  if (wakeup) wakeup();
}

void MessageQueue::postQuit(int exitCode) {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    // A second request before the first is taken replaces its exit code.
    quit_ = exitCode;
    wakeup = wakeup_;
  }
  if (wakeup) wakeup();
}

void MessageQueue::setWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(mutex_);
  wakeup_ = std::move(wakeup);
}

bool MessageQueue::take(platform::Message& out, bool remove) {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    if (!messages_.empty()) {
      out = messages_.front();
      if (remove) messages_.pop_front();
    } else if (quit_) {
      out = platform::Message{platform::Window{}, platform::WM_QUIT,
                              static_cast<platform::WParam>(*quit_), 0};
      if (remove) quit_.reset();
    } else {
      return false;
    }
    // A mere look (remove false) leaves the queue as it was and wakes nobody.
    if (remove && (!messages_.empty() || quit_)) wakeup = wakeup_;
  }
  if (wakeup) wakeup();
  return true;
}

bool MessageQueue::takePosted(platform::Message& out) {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return false;
    out = messages_.front();
    messages_.pop_front();
    // A waiting quit counts as work left, though only take() hands it out.
    if (!messages_.empty() || quit_) wakeup = wakeup_;
  }
  if (wakeup) wakeup();
  return true;
}

bool MessageQueue::hasWork() const {
  std::lock_guard lock(mutex_);
  return !messages_.empty() || quit_.has_value();
}

std::size_t MessageQueue::size() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

void MessageQueue::clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
  quit_.reset();
}

}  // namespace portable
