// File checks of the INI store, with the system's error codes.
#pragma once

#include <string>

namespace tvx::ini {

// Opens an existing file for reading, or creates it empty. 0 when that worked,
// else the system's error code (5 access denied, 3 path not found, ...).
int openOrCreate(const std::string& path);

// A file that can be opened for reading.
bool fileExists(const std::string& path);

}  // namespace tvx::ini
