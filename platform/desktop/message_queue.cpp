#include "platform/desktop/message_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include "platform/constants.h"

namespace desktop {

namespace {
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

class MessageQueue::Waker : public QObject {
 public:
  explicit Waker(MessageQueue& queue) : queue_(queue) {}
  void customEvent(QEvent* event) override {
    if (event->type() == kWakeEvent) queue_.onWake();
  }

 private:
  MessageQueue& queue_;
};

struct MessageQueue::Wait {
  QEventLoop loop;
  int level = 0;  // the loop level while its exec() runs
  Wait* outer = nullptr;
};

MessageQueue::MessageQueue(Dispatcher dispatch)
    : dispatch_(std::move(dispatch)), waker_(std::make_unique<Waker>(*this)) {}

MessageQueue::~MessageQueue() = default;

void MessageQueue::post(const platform::Message& m) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(m);
  }
  arm();
}

void MessageQueue::postQuit(int exitCode) {
  {
    std::lock_guard lock(mutex_);
    quitCode_ = exitCode;
  }
  arm();
}

bool MessageQueue::empty() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() && !quitCode_;
}

// One wake event at a time is enough: whoever handles it looks at the whole queue.
void MessageQueue::arm() {
  {
    std::lock_guard lock(mutex_);
    if (wakePending_) return;
    wakePending_ = true;
  }
  QCoreApplication::postEvent(waker_.get(), new QEvent(kWakeEvent));
}

// The quit message comes when no posted message is left, as on Windows.
std::optional<platform::Message> MessageQueue::take(bool remove) {
  std::optional<platform::Message> m;
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    if (!queue_.empty()) {
      m = queue_.front();
      if (remove) queue_.pop_front();
    } else if (quitCode_) {
      m = platform::Message{platform::Window{}, platform::WM_QUIT,
                            static_cast<platform::WParam>(*quitCode_), 0};
      if (remove) quitCode_.reset();
    }
    more = !queue_.empty() || quitCode_;
  }
  // A handler of this message may open a modal loop: what is still queued must
  // reach it there, so the wake is armed again.
  if (m && remove && more) arm();
  return m;
}

bool MessageQueue::get(platform::Message& out) {
  for (;;) {
    if (auto m = take(true)) {
      out = *m;
      return out.message != platform::WM_QUIT;
    }
    Wait wait;
    wait.level = QThread::currentThread()->loopLevel() + 1;
    wait.outer = wait_;
    wait_ = &wait;
    // A post between the look above and here left its wake in Qt's queue, so
    // exec() returns at once.
    wait.loop.exec();
    wait_ = wait.outer;
  }
}

bool MessageQueue::peek(platform::Message& out, bool remove) {
  ++peeking_;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --peeking_;
  if (auto m = take(remove)) {
    out = *m;
    return true;
  }
  return false;
}

void MessageQueue::onWake() {
  {
    std::lock_guard lock(mutex_);
    wakePending_ = false;
  }
  if (wait_ && wait_->level == QThread::currentThread()->loopLevel()) {
    wait_->loop.quit();
    return;
  }
  // peek takes from the queue itself; at loop level 0 nothing runs a modal loop.
  if (peeking_ > 0 || QThread::currentThread()->loopLevel() == 0) return;
  // A Qt modal loop runs: dispatch one message here; the rest follows through
  // the re-armed wake, so the modal loop keeps painting between messages.
  std::optional<platform::Message> m;
  {
    std::lock_guard lock(mutex_);
    if (!queue_.empty()) {
      m = queue_.front();
      queue_.pop_front();
    }
  }
  if (!m) return;
  if (!empty()) arm();
  dispatch_(*m);
}

}  // namespace desktop
