// The XDG data folders, where fluidsynth's soundfonts are found.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// XDG_DATA_DIRS as a list, its default when unset.
std::vector<std::string> dataFolders();

// Adds the system's own folders to XDG_DATA_DIRS when they are missing: without
// /usr/share there MIDI fails with a misleading "missing plug-in" error. The
// environment is changed only when something is missing, so once the program's
// thread has called it, a call from another thread changes nothing.
void ensureSystemDataFolders();

}  // namespace desktop
