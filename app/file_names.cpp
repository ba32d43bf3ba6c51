#include "app/file_names.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sonvel {
namespace {

char separatorOf(platform::PathStyle style) {
  return style == platform::PathStyle::Windows ? '\\' : '/';
}

bool hasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

std::string joined(const std::string& folder, std::string name, char separator) {
  // "./music/a.mp3" names the same file as "music/a.mp3".
  const std::string here = std::string(".") + separator;
  while (name.rfind(here, 0) == 0) name.erase(0, here.size());
  if (!folder.empty() && folder.back() == separator) return folder + name;
  return folder + separator + name;
}

}  // namespace

bool isAbsolutePath(const std::string& path, platform::PathStyle style) {
  if (path.empty()) return false;
  if (style == platform::PathStyle::Posix) return path[0] == '/';
  return path[0] == '\\' || (hasDrive(path) && path.size() >= 3 && path[2] == '\\');
}

std::string commandLinePath(const std::string& argument, const std::string& programFolder,
                            const std::string& currentFolder, platform::PathStyle style) {
  char separator = separatorOf(style);
  if (argument.find(separator) == std::string::npos) {
    return programFolder + separator + argument;
  }
  if (isAbsolutePath(argument, style)) return argument;
  // A drive-relative Windows path (C:music\a.mp3) has no folder to be taken against.
  if (style == platform::PathStyle::Windows && hasDrive(argument)) return argument;
  return joined(currentFolder, argument, separator);
}

std::string dialogStartFolder(const std::string& currentFolder, platform::PathStyle style) {
  if (style == platform::PathStyle::Posix || !hasDrive(currentFolder)) return currentFolder;
  std::string below = currentFolder.substr(2);
  std::size_t first = below.find_first_not_of('\\');
  below = first == std::string::npos ? std::string() : below.substr(first);
  std::string folder = currentFolder.substr(0, 1) + ":\\" + below;
  for (std::size_t at = folder.find("\\\\"); at != std::string::npos;
       at = folder.find("\\\\", at)) {
    folder.erase(at, 1);
  }
  return folder;
}

bool bytewiseLess(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  int order = std::memcmp(a.data(), b.data(), common);  // memcmp compares unsigned bytes
  return order != 0 ? order < 0 : a.size() < b.size();
}

bool fileExists(const std::string& path) {
  if (path.empty()) return false;
  platform::PathStyle style = platform::os().pathStyle();
  std::string full = path;
  if (!isAbsolutePath(path, style) && !(style == platform::PathStyle::Windows && hasDrive(path))) {
    full = joined(platform::os().currentFolder(), path, separatorOf(style));
  }
  std::error_code error;
  auto status = std::filesystem::status(full, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace sonvel
