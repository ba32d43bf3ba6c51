/*
 * Keeps the one backend pointer that install() sets and os() hands out, and answers fileKind()
 * from the C++ library for backends that don't override it.
 */
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {
Platform* installed = nullptr;
}

Platform& os() {
  if (!installed) {
    std::fputs("sonvel: no platform backend installed\n", stderr);
    std::abort();
  }
  return *installed;
}

void install(Platform* backend) { installed = backend; }

FileKind Platform::fileKind(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Links are followed, so a dangling link gives None, as does a failed query.
  if (error || !std::filesystem::exists(status)) return FileKind::None;
  if (std::filesystem::is_directory(status)) return FileKind::Folder;
  return std::filesystem::is_regular_file(status) ? FileKind::File : FileKind::Other;
}

}  // namespace platform
