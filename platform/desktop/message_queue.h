// The thread's message queue: ours, not Qt's.
//
// Posts may come from any thread (GStreamer's streaming threads, D-Bus). Each
// post wakes Qt with one custom event to one receiver; the receiver either ends
// the local event loop that getMessage waits in, or, while a Qt modal loop runs
// (a popup menu, a dialog), dispatches our messages right there, as the system's
// own modal loops do.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/platform.h"

namespace desktop {

class MessageQueue {
 public:
  using Dispatcher = std::function<void(const platform::Message&)>;

  // `dispatch` runs a message taken while a modal loop runs.
  explicit MessageQueue(Dispatcher dispatch);
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  void post(const platform::Message& m);  // any thread
  void postQuit(int exitCode);

  // Blocks until a message is there; false with the quit message.
  bool get(platform::Message& out);
  // Lets Qt handle what is pending, then looks at the queue.
  bool peek(platform::Message& out, bool remove);

  bool empty() const;

 private:
  class Waker;
  std::optional<platform::Message> take(bool remove);
  void arm();
  void onWake();

  Dispatcher dispatch_;
  mutable std::mutex mutex_;
  std::deque<platform::Message> queue_;
  std::optional<int> quitCode_;
  bool wakePending_ = false;
  std::unique_ptr<Waker> waker_;
  struct Wait;
  Wait* wait_ = nullptr;  // the innermost getMessage that waits, if any
  int peeking_ = 0;
};

}  // namespace desktop
