// The end of the session from outside (SIGTERM at logout or shutdown, SIGHUP when
// the terminal goes, SIGINT from a terminal) takes the road of a close of the
// main window from outside, so the release actions run and the playlist is kept.
#pragma once

#include <functional>

namespace desktop {

// The handler only writes to a pipe; `onSignal` runs later on the GUI thread.
// A second signal before the process ends ends it at once.
void closeOnTerminationSignals(std::function<void()> onSignal);

}  // namespace desktop
