// A folder's entries as a POSIX system lists them, for the backends that run on one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace portable {

// Hidden are the names that begin with "."; a symbolic link is told by what it
// leads to (a link to a folder, or else by the kind of its target; a broken one
// is "other").
std::optional<std::vector<platform::FolderEntry>> posixFolderEntries(const std::string& folder);

}  // namespace portable
