#include "platform/desktop/media/module_place.h"

#include <system_error>

#include "platform/desktop/media/media_module.h"

namespace desktop {

namespace {
// SONVEL_MEDIA_MODULE_FOLDER: the library folder relative to the program's
// folder, from the install layout the build was configured with.
std::filesystem::path installedModule(const std::filesystem::path& programFolder) {
  return (programFolder / SONVEL_MEDIA_MODULE_FOLDER / kMediaModuleFile).lexically_normal();
}
}  // namespace

std::vector<std::filesystem::path> mediaModulePlaces(const std::filesystem::path& programFolder) {
  return {programFolder / kMediaModuleFile, installedModule(programFolder)};
}

bool isInstalledProgram(const std::filesystem::path& programFolder) {
  std::error_code ec;
  return !std::filesystem::exists(programFolder / kMediaModuleFile, ec) &&
         std::filesystem::exists(installedModule(programFolder), ec);
}

}  // namespace desktop
