// Where the player looks for files: command-line names, existence, the dialog's folder.
#pragma once

#include <string>

#include "platform/platform.h"

namespace sonvel {

bool isAbsolutePath(const std::string& path, platform::PathStyle style);

// The path a command-line argument names: a bare file name lies in the program
// folder; a relative path with a separator is taken against the current folder
// of the start, because the init action changes the current folder later and the
// relative form would no longer reach the file; an absolute path stays as it is.
std::string commandLinePath(const std::string& argument, const std::string& programFolder,
                            const std::string& currentFolder, platform::PathStyle style);

// The folder the file dialog starts in, built from the current folder: drive,
// ":\" and the folder below it, with doubled backslashes made single.
std::string dialogStartFolder(const std::string& currentFolder, platform::PathStyle style);

// Byte-wise ascending order of path texts, bytes compared as unsigned values.
bool bytewiseLess(const std::string& a, const std::string& b);

// Whether a file (not a folder) exists at `path`; a relative path is taken
// against the process's current folder as the platform reports it.
bool fileExists(const std::string& path);

}  // namespace sonvel
