// Where the GStreamer module sits: beside the executable in the build tree or a
// copied program, in the library folder below the same prefix once installed.
#pragma once

#include <filesystem>
#include <vector>

namespace desktop {

// The places to look, the executable's own folder first.
std::vector<std::filesystem::path> mediaModulePlaces(const std::filesystem::path& programFolder);

// True when the program runs as installed (bin/ with the module in the library
// folder), not from a copy that carries the module beside it.
bool isInstalledProgram(const std::filesystem::path& programFolder);

}  // namespace desktop
