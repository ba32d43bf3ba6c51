// The end of the session from outside comes one way whatever sends it: the
// termination signals (SIGTERM at logout or shutdown, SIGHUP when the terminal
// goes, SIGINT from a terminal) and the session manager's order to end all run
// `end`, which sends the end-of-session messages to every top-level window, as
// Windows does.
#pragma once

#include <functional>

namespace desktop {

// The signal handler only notes the signal and wakes the loop; `end` runs later
// on the GUI thread. A second signal before the process ends ends it at once.
// The session manager's save request is answered yes and nothing more (it also
// comes for checkpoints and at login); its order to end runs `end`.
void endWithTheSession(std::function<void()> end);

}  // namespace desktop
