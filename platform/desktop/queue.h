// What Qt adds to the thread's message queue: waking the loop.
//
// The queue is the emulated system's (portable::MessageQueue); posts may come
// from any thread (GStreamer's streaming threads, D-Bus). Each post wakes Qt with
// one custom event to one receiver; the receiver either ends the local event
// loop that getMessage waits in, or, while a Qt modal loop runs (a popup menu, a
// dialog), dispatches our messages right there, as the system's own modal loops
// do.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/platform.h"
#include "platform/portable/message_queue.h"

namespace desktop {

class QueueWaker {
 public:
  using Dispatcher = std::function<void(const platform::Message&)>;

  // `dispatch` runs a message taken while a modal loop runs.
  QueueWaker(portable::MessageQueue& queue, Dispatcher dispatch);
  ~QueueWaker();
  QueueWaker(const QueueWaker&) = delete;
  QueueWaker& operator=(const QueueWaker&) = delete;

  // Lets Qt wait for events until the next post (getMessage on an empty queue).
  void wait();
  // Lets Qt handle what is pending before a look at the queue (peekMessage).
  void handlePending();

 private:
  class Receiver;
  struct Wait;
  void arm();  // any thread
  void onWake();

  portable::MessageQueue& queue_;
  Dispatcher dispatch_;
  std::mutex mutex_;
  bool wakePending_ = false;
  std::unique_ptr<Receiver> receiver_;
  Wait* wait_ = nullptr;  // the innermost wait, if any
  int peeking_ = 0;
};

}  // namespace desktop
