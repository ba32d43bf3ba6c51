// The single-instance lock: a file in a folder that only this user can create
// files in, locked with flock for the life of the process.
#pragma once

#include <string>

#include "platform/platform.h"

namespace desktop {

// $XDG_RUNTIME_DIR when it is the user's own private folder, else the folder
// "sonvel" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made
// private when it is missing; "" when neither is safe (another user could then
// take the lock first and switch the guard off).
std::string privateRuntimeFolder();

// The lock file's name for a lock name (any text, a path included): two names
// never share a file.
std::string lockFileName(const std::string& name);

// Created: this process holds the lock now; AlreadyExists: another one does;
// Failed: it cannot be taken, and `problem` says why.
platform::LockResult takeInstanceLock(const std::string& name, const std::string& folder,
                                      std::string* problem = nullptr);

}  // namespace desktop
