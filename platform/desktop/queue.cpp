#include "platform/desktop/queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QThread>

namespace desktop {

namespace {
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

class QueueWaker::Receiver : public QObject {
 public:
  explicit Receiver(QueueWaker& waker) : waker_(waker) {}
  void customEvent(QEvent* event) override {
    if (event->type() == kWakeEvent) waker_.onWake();
  }

 private:
  QueueWaker& waker_;
};

struct QueueWaker::Wait {
  QEventLoop loop;
  int level = 0;  // the loop level while its exec() runs
  Wait* outer = nullptr;
};

QueueWaker::QueueWaker(portable::MessageQueue& queue, Dispatcher dispatch)
    : queue_(queue), dispatch_(std::move(dispatch)), receiver_(std::make_unique<Receiver>(*this)) {
  queue_.setWakeup([this] { arm(); });
}

QueueWaker::~QueueWaker() { queue_.setWakeup(nullptr); }

// One wake event at a time is enough: whoever handles it looks at the whole queue.
void QueueWaker::arm() {
  {
    std::lock_guard lock(mutex_);
    if (wakePending_) return;
    wakePending_ = true;
  }
  QCoreApplication::postEvent(receiver_.get(), new QEvent(kWakeEvent));
}

void QueueWaker::wait() {
  Wait wait;
  wait.level = QThread::currentThread()->loopLevel() + 1;
  wait.outer = wait_;
  wait_ = &wait;
  // A post between the caller's look at the queue and here left its wake in
  // Qt's queue, so exec() returns at once.
  wait.loop.exec();
  wait_ = wait.outer;
}

void QueueWaker::handlePending() {
  ++peeking_;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --peeking_;
}

void QueueWaker::onWake() {
  {
    std::lock_guard lock(mutex_);
    wakePending_ = false;
  }
  if (wait_ && wait_->level == QThread::currentThread()->loopLevel()) {
    wait_->loop.quit();
    return;
  }
  // peekMessage takes from the queue itself; at loop level 0 nothing runs a modal loop.
  if (peeking_ > 0 || QThread::currentThread()->loopLevel() == 0) return;
  // A Qt modal loop runs: dispatch one message here; the rest follows through
  // the wake that the take arms again, so the modal loop keeps painting between
  // messages.
  platform::Message m;
  if (queue_.takePosted(m)) dispatch_(m);
}

}  // namespace desktop
