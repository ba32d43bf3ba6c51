/*
 * Carries a termination signal from its handler to the message loop and on to the windows. The
 * handler notes the signal in processNote and writes a byte to wakePipe, whose read end wakes the
 * loop; takeTerminationSignal then hands the signal over once.
 */
#include "platform/portable/session_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "platform/constants.h"

namespace portable {

std::optional<int> terminationSignal(std::string_view name) {
  if (name == "TERM") return SIGTERM;
  if (name == "INT") return SIGINT;
  if (name == "HUP") return SIGHUP;
  return std::nullopt;
}

bool SignalNote::note(int signal) noexcept {
  // seen_ is never reset, so a second signal gets false even after take() has emptied waiting_.
  if (seen_.exchange(true)) return false;
  waiting_.store(signal);
  return true;
}

int SignalNote::take() noexcept { return waiting_.exchange(0); }

bool SignalNote::waiting() const noexcept { return waiting_.load() != 0; }

bool getsEndOfSession(std::uint32_t style) { return (style & platform::WS_CHILD) == 0; }

void sendEndOfSession(platform::Platform& os, std::span<const platform::Window> topLevel) {
  for (platform::Window w : topLevel) {
    if (os.isWindow(w)) os.sendMessage(w, platform::WM_QUERYENDSESSION, 0, 0);
  }
  // A second pass, so that all windows are queried before one hears the end; isWindow is asked
  // again because handlers may have destroyed windows.
  for (platform::Window w : topLevel) {
    if (os.isWindow(w)) os.sendMessage(w, platform::WM_ENDSESSION, 1, 0);
  }
}

namespace {

SignalNote processNote;
int wakePipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signal) {
  if (!processNote.note(signal)) ::_exit(0);
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
}

}  // namespace

int installTerminationSignals() {
  if (wakePipe[0] >= 0) return wakePipe[0];
  // Non-blocking, so the draining read stops at an empty pipe.
  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = &onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  return wakePipe[0];
}

int takeTerminationSignal() {
  char buffer[16];
  if (wakePipe[0] >= 0) {
    while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
  }
  return processNote.take();
}

}  // namespace portable
