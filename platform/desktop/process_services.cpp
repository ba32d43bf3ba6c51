/*
 * Works out where the program runs and stores things, which version it claims and what time it is,
 * as free functions without shared state. The path functions build on one another: the program's
 * path starts from the real executable and falls back to the configuration folder, which in turn
 * may need the home folder.
 */
#include "platform/desktop/process_services.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/desktop/media/module_place.h"

namespace desktop {

namespace {
bool isFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}
}  // namespace

// Falls through three sources and never returns an empty string, so callers can append to the
// result without a check.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
    return user->pw_dir;
  return "/";
}

// The kernel's link gives the real file even when the program was started through a symbolic link;
// an empty string means it could not be read.
std::string realExecutablePath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

// Every call tests the folder's rights and reads the environment again, and may create the
// configuration folder as a side effect.
std::string programExecutablePath() {
  std::string real = realExecutablePath();
  if (real.empty()) return real;
  std::filesystem::path exe(real);
  // An installed program never writes beside itself, even where it may (root).
  if (!isInstalledProgram(exe.parent_path()) && ::access(exe.parent_path().c_str(), W_OK) == 0)
    return real;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base = config && *config ? std::filesystem::path(config)
                                                 : std::filesystem::path(homeFolder()) / ".config";
  std::filesystem::path folder = base / "sonvel";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return (folder / exe.filename()).string();
}

std::string documentsFolder() {
  std::string docs =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  // The desktop may name a documents folder that was never created; the home folder then stands
  // in.
  return isFolder(docs) ? docs : homeFolder();
}

std::optional<std::string> existingPath(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return path;
}

// A recent NT-like version: start-up then leaves the keyboard alone, and the
// system name does not read as XP.
platform::VersionInfo desktopVersion() {
  platform::VersionInfo v;
  v.extendedQueryOk = true;
  v.basicQueryOk = true;
  v.major = 10;
  v.minor = 0;
  v.build = 19045;
  v.platformId = 2;
  v.productType = 1;
  return v;
}

platform::LocalTime localTimeNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The remainder within the second is cut, not rounded: 999 ms gives 99, so the field stays
  // within 0 to 99.
  return {tm.tm_year + 1900,
          tm.tm_mon + 1,
          tm.tm_mday,
          tm.tm_hour,
          tm.tm_min,
          tm.tm_sec,
          static_cast<int>((ms % 1000) / 10)};
}

}  // namespace desktop
