#include "platform/desktop/session_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <memory>

#include "platform/portable/session_end.h"

namespace desktop {

namespace {

// The session manager's "die" reaches the application as a Quit event sent to it;
// no exec() of ours would ever turn that into an end.
class QuitOrder : public QObject {
 public:
  explicit QuitOrder(std::function<void()> end) : end_(std::move(end)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
      end_();
      return true;
    }
    return false;
  }

 private:
  std::function<void()> end_;
};

}  // namespace

void endWithTheSession(std::function<void()> end) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QCoreApplication* app = QCoreApplication::instance();
  const int wake = portable::installTerminationSignals();
  if (wake >= 0) {
    auto* notifier = new QSocketNotifier(wake, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [end] {
      if (portable::takeTerminationSignal() != 0) end();
    });
  }
  if (app) app->installEventFilter(new QuitOrder(end));
}

}  // namespace desktop
