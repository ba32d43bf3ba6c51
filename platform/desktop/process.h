// The process and its surroundings on a POSIX desktop.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace desktop {

// $HOME, else the home folder of the user's record, else "/".
std::string homeFolder();
std::string realExecutablePath();  // /proc/self/exe
// The executable's path as the program sees it: the real one when its folder is
// writable and it is not installed (a portable copy keeps mru.ini beside it);
// otherwise the same name in $XDG_CONFIG_HOME/sonvel, so an installed copy has a
// folder of its own and leaves the system's folders alone.
std::string programExecutablePath();
std::string documentsFolder();
std::optional<std::string> existingPath(const std::string& path);
platform::VersionInfo desktopVersion();
platform::LocalTime localTimeNow();

}  // namespace desktop
