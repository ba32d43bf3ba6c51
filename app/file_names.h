// Where the player looks for files: command-line names, existence, the dialog's folder.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

namespace sonvel {

bool isAbsolutePath(const std::string& path, platform::PathStyle style);

// `path` with "." and ".." segments and doubled separators collapsed (on
// Windows "/" separates too, and "\\" opens a network path); ".." at the root
// stays there. Symbolic links are not looked at. A Windows path relative to a
// drive's own current folder (C:music) has nothing to be collapsed against and
// stays as it is.
std::string normalisedPath(const std::string& path, platform::PathStyle style);

// The path a command-line argument names: a bare file name lies in the program
// folder, or, when `exists` finds no file of that name there, in the current
// folder of the start; a relative path with a separator is taken against the
// current folder of the start, because the init action changes the current
// folder later and the relative form would no longer reach the file. Every
// path comes back normalised.
std::string commandLinePath(const std::string& argument, const std::string& programFolder,
                            const std::string& currentFolder, platform::PathStyle style,
                            const std::function<bool(const std::string&)>& exists);

// The folder the file dialog starts in, built from the current folder: drive,
// ":\" and the folder below it, with doubled backslashes made single.
std::string dialogStartFolder(const std::string& currentFolder, platform::PathStyle style);

// Byte-wise ascending order of path texts, bytes compared as unsigned values.
bool bytewiseLess(const std::string& a, const std::string& b);

// What is at `path`; a relative path is taken against the process's current
// folder as the platform reports it. Symbolic links are followed.
enum class PathKind { Missing, File, Folder, Other };
PathKind pathKind(const std::string& path);

// Whether a file (not a folder, not a device) exists at `path`.
bool fileExists(const std::string& path);

}  // namespace sonvel
