#include "platform/desktop/session_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <csignal>

namespace desktop {

namespace {
int wakePipe[2] = {-1, -1};
std::atomic<bool> signalled{false};

extern "C" void onTerminationSignal(int) {
  if (signalled.exchange(true)) ::_exit(0);  // a second one while the release runs
  char byte = 1;
  ssize_t ignored = ::write(wakePipe[1], &byte, 1);
  (void)ignored;
}
}  // namespace

void closeOnTerminationSignals(std::function<void()> onSignal) {
  if (wakePipe[0] >= 0 || ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [onSignal = std::move(onSignal)] {
                     char buffer[16];
                     while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
                     }
                     onSignal();
                   });
  struct sigaction action {};
  action.sa_handler = &onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

}  // namespace desktop
