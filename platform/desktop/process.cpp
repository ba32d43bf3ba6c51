/*
 * Answers the program's questions about its process: paths, folders, time, environment, version,
 * the single-instance lock and the way out. The free functions work the answers out from the
 * system, and the DesktopPlatform methods pass them on or combine them with state held in impl_.
 * The result of taking the lock stays in impl_ for later use, and questions about files go to the
 * look-ahead first, then to the disk.
 */
#include "platform/desktop/process.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/desktop/desktop_state.h"
#include "platform/desktop/instance_lock.h"
#include "platform/desktop/media/module_place.h"
#include "platform/portable/folder_entries.h"

namespace desktop {

namespace {
constexpr int kCsidlPersonal = 5;

// The error_code overload keeps a failed look, such as a folder without access rights, from
// throwing; it counts as no folder.
bool isFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}
}  // namespace

// A HOME that is set but empty counts as unset. The user record lies in storage owned by the C
// library, so its path is copied into the result at once.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
    return user->pw_dir;
  return "/";
}

std::string realExecutablePath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

// With HOME=/home/u, no XDG_CONFIG_HOME and the executable at /usr/bin/app in a folder that cannot
// be written, the result is /home/u/.config/sonvel/app. No file need exist at that path: callers
// may use it to find the folder, not to run the program.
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
  // A failure here goes unreported and the path is returned all the same, so it shows only when
  // something is written there.
  std::filesystem::create_directories(folder, ec);
  return (folder / exe.filename()).string();
}

std::string documentsFolder() {
  std::string docs =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  return isFolder(docs) ? docs : homeFolder();
}

std::optional<std::string> existingPath(const std::string& path) {
  // stat follows symbolic links, so a link whose target is gone counts as not existing.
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
  // Seconds and hundredths come from this one reading; two readings could fall on either side of a
  // second's end.
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // tm counts years from 1900 and months from 0. The last field is hundredths of a second: 1234567
  // ms leaves 567 ms, which gives 56.
  return {tm.tm_year + 1900,
          tm.tm_mon + 1,
          tm.tm_mday,
          tm.tm_hour,
          tm.tm_min,
          tm.tm_sec,
          static_cast<int>((ms % 1000) / 10)};
}

// ---- The process ----------------------------------------------------------------

void DesktopPlatform::consoleLine(const std::string& text) { std::cerr << text << std::endl; }

bool DesktopPlatform::standardOutput(const std::string& text) {
  std::cout << text << std::endl;
  return true;
}

// A failed lock is reported on the console but does not stop the start by itself; the caller gets
// the result and decides. The name is noted as held or as taken, and sendToRunningCopy needs the
// taken one to find the other copy.
platform::LockResult DesktopPlatform::createNamedLock(const std::string& name) {
  std::string problem;
  const platform::LockResult result = takeInstanceLock(name, privateRuntimeFolder(), &problem);
  if (result == platform::LockResult::Failed) {
    consoleLine("sonvel: the single-instance lock cannot be taken (" + problem +
                "); another copy of this program may run as well");
  }
  if (result == platform::LockResult::Created) impl_->heldLock = name;
  if (result == platform::LockResult::AlreadyExists) impl_->takenLock = name;
  return result;
}

std::optional<std::vector<platform::FolderEntry>> DesktopPlatform::folderEntries(
    const std::string& folder) {
  return portable::posixFolderEntries(folder);
}

std::string DesktopPlatform::exeFileName() {
  // Worked out once for the whole run, so a later change of the environment or of folder rights
  // cannot move the program's files midway.
  static const std::string path = programExecutablePath();
  return path;
}

std::string DesktopPlatform::currentFolder() {
  char buffer[4096];
  // A path that does not fit the buffer makes getcwd fail, and the answer is then empty, as for a
  // folder that has been removed.
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool DesktopPlatform::setCurrentFolder(const std::string& path) {
  return !path.empty() && ::chdir(path.c_str()) == 0;
}

std::string DesktopPlatform::specialFolder(int csidl) {
  return csidl == kCsidlPersonal ? documentsFolder() : std::string();
}

std::optional<std::string> DesktopPlatform::shortPathName(const std::string& path) {
  // The look-ahead's answer saves a stat when it knows the path: None means there is no such file,
  // and for another kind the path comes back as it was given, since nothing is shortened here.
  if (auto kind = impl_->ahead.kindOf(path))
    return *kind == platform::FileKind::None ? std::nullopt : std::optional(path);
  return existingPath(path);
}

platform::FileKind DesktopPlatform::fileKind(const std::string& path) {
  if (auto kind = impl_->ahead.kindOf(path)) return *kind;
  return EmulatedPlatform::fileKind(path);
}

void DesktopPlatform::lookAhead(const std::vector<std::string>& files, bool lengths) {
  impl_->ahead.lookAt(files, lengths);
  // Files to ask about are files to play soon. The look-ahead's threads come
  // first: a thread cannot start while another loads libraries.
  if (!files.empty()) prepareMediaAhead();
}

std::optional<std::string> DesktopPlatform::environment(const std::string& name) {
  // A variable that is set but empty gives an empty string, which callers can tell from one that
  // is not set.
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

platform::VersionInfo DesktopPlatform::versionInfo() { return desktopVersion(); }

// Milliseconds since impl_->start, on the steady clock, so setting the system time neither jumps
// the count nor turns it back.
std::uint64_t DesktopPlatform::tickCount() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - impl_->start)
                                        .count());
}

platform::LocalTime DesktopPlatform::localTime() { return localTimeNow(); }

// Ends at once, as the system call does: output flushed, the tray icon and the
// sound output let go; no destructor of Qt's runs with its objects still alive.
void DesktopPlatform::exitProcess(int code) {
  // Flushed before the tray and the sound are let go, so that earlier output is out even if one of
  // those calls hangs.
  std::fflush(nullptr);
  std::cout.flush();
  std::cerr.flush();
  impl_->tray.hideNow();
  impl_->media.closeAll();
  // _exit drops whatever stdio still buffers, so anything written during the two calls above has
  // to go out here.
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace desktop
