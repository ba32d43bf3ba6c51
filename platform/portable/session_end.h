// The end of the session from outside, as Windows delivers it: WM_QUERYENDSESSION
// and then WM_ENDSESSION (wParam TRUE) sent to every top-level window of the
// process. Elsewhere a termination signal (SIGTERM at logout or shutdown, SIGHUP
// when the terminal goes, SIGINT from a terminal) is turned into those same
// messages, so the program saves what it keeps exactly as it does when the
// system ends it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/platform.h"

namespace portable {

// "TERM", "INT" or "HUP" as the signal's number; none for any other name.
std::optional<int> terminationSignal(std::string_view name);

// What a signal handler may do: lock-free, no allocation, no locks.
// The first signal is noted for the loop; any further one, while the first waits
// for the loop or its release runs, means the process must end at once.
class SignalNote {
 public:
  // True for the first signal (wake the loop); false: end the process now.
  bool note(int signal) noexcept;
  // The loop takes the noted signal once (0 when none is waiting).
  int take() noexcept;
  bool waiting() const noexcept;

 private:
  std::atomic<int> waiting_{0};
  std::atomic<bool> seen_{false};
};

// Every top-level window gets the end-of-session messages, hidden and owned ones
// included; child windows do not.
bool getsEndOfSession(std::uint32_t style);

// Sends WM_QUERYENDSESSION and then WM_ENDSESSION(TRUE) to each window that still
// exists when its turn comes. A signal cannot be refused, so the answers to the
// query do not stop it. Returns only when no window ended the process; the
// caller then ends it with exit code 0.
void sendEndOfSession(platform::Platform& os, std::span<const platform::Window> topLevel);

// POSIX: SIGTERM, SIGINT and SIGHUP are noted in one process-wide SignalNote and
// wake the loop through a self-pipe; a second one ends the process with _exit(0).
// Returns the pipe's read end for the loop to watch, -1 when it could not be made.
// Installing twice returns the same descriptor.
int installTerminationSignals();
// For the loop: empties the pipe and takes the noted signal (0 when none).
int takeTerminationSignal();

}  // namespace portable
