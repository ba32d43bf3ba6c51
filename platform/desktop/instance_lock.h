// The single-instance lock: a file in a folder private to the user, locked with
// flock for the life of the process.
#pragma once

#include <string>

#include "platform/platform.h"

namespace desktop {

// $XDG_RUNTIME_DIR when it is the user's own private folder, else a private
// folder of the user's own under the temporary folder; "" when neither is safe.
std::string privateRuntimeFolder();

// The lock file's name for a lock name (any text, a path included).
std::string lockFileName(const std::string& name);

// Created: this process holds the lock now; AlreadyExists: another one does.
platform::LockResult takeInstanceLock(const std::string& name, const std::string& folder);

}  // namespace desktop
