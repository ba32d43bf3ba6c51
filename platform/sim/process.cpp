// The process's surroundings: profile files, the named lock, folders, the
// environment, the system version and the virtual clock.
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/portable/folder_entries.h"
#include "platform/sim/sim_state.h"
#include "runtime/text.h"

namespace sim {

// Profile files are named as the process sees them, from its own folder.
std::string SimPlatform::profilePath(const std::string& file) {
  return absolutePath(currentFolder(), file);
}

// The asking process joins the holders even when others already hold the name, so AlreadyExists
// still leaves it holding the lock. An empty name fails before any entry is made.
platform::LockResult SimPlatform::createNamedLock(const std::string& name) {
  State& s = *state_;
  if (name.empty()) return platform::LockResult::Failed;
  auto& holders = s.locks[name];
  // Read before the insert below, or each call would find a holder and report AlreadyExists. An
  // entry left with no holders counts as a new lock.
  const bool existed = !holders.empty();
  holders.insert(s.current->id);
  // sendToRunningCopy() later looks for the other holders under this name. A Created result leaves
  // the field as it was.
  if (existed) s.current->takenLock = name;
  return existed ? platform::LockResult::AlreadyExists : platform::LockResult::Created;
}

std::vector<ProcessId> SimPlatform::lockHolders(const std::string& name) const {
  // Looking up with find() keeps a question about an unknown name from adding an entry.
  auto it = state_->locks.find(name);
  if (it == state_->locks.end()) return {};
  return {it->second.begin(), it->second.end()};
}

std::string SimPlatform::exeFileName() { return state_->current->spec.exePath; }

std::optional<std::vector<platform::FolderEntry>> SimPlatform::folderEntries(
    const std::string& folder) {
  return portable::posixFolderEntries(absolutePath(currentFolder(), folder));
}

std::string SimPlatform::currentFolder() { return state_->current->cwd; }

// The stored folder changes only after the real chdir has succeeded, so a failure leaves both
// where they were and they stay in step.
bool SimPlatform::setCurrentFolder(const std::string& path) {
  Context& c = *state_->current;
  if (path.empty()) return false;
  const std::string folder = absolutePath(c.cwd, path);
  // With an error code, is_directory() answers false for a path it can't examine instead of
  // throwing.
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return false;
  if (::chdir(folder.c_str()) != 0) return false;
  c.cwd = folder;
  return true;
}

// A folder that was never set reads as "", the same as one set to "".
std::string SimPlatform::specialFolder(int csidl) {
  auto it = state_->specialFolders.find(csidl);
  return it == state_->specialFolders.end() ? std::string{} : it->second;
}

void SimPlatform::setSpecialFolder(int csidl, const std::string& path) {
  state_->specialFolders[csidl] = path;
}

// Nothing is shortened: a path that exists comes back exactly as given, so a relative one stays
// relative.
std::optional<std::string> SimPlatform::shortPathName(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::exists(absolutePath(currentFolder(), path), error)) return std::nullopt;
  return path;
}

// A variable set to "" gives an empty string, while an absent one gives nullopt.
std::optional<std::string> SimPlatform::environment(const std::string& name) {
  const auto& env = state_->current->spec.environment;
  auto it = env.find(name);
  if (it == env.end()) return std::nullopt;
  return it->second;
}

platform::VersionInfo SimPlatform::versionInfo() { return state_->version; }
void SimPlatform::setVersionInfo(const platform::VersionInfo& version) {
  state_->version = version;
}

std::optional<std::string> SimPlatform::registryString(const std::string& key,
                                                       const std::string& value) {
  // setRegistryString() lowers key and value name the same way, so ASCII case doesn't matter in
  // either; the data keeps its case.
  auto it = state_->registry.find({runtime::lowerAscii(key), runtime::lowerAscii(value)});
  if (it == state_->registry.end()) return std::nullopt;
  return it->second;
}

bool SimPlatform::registryKeyExists(const std::string& key) {
  const std::string k = runtime::lowerAscii(key);
  // A key exists only through the values stored under it, and the match is on the whole key: with
  // a value under "a\b" alone, "a" isn't found.
  for (const auto& [entry, data] : state_->registry) {
    if (entry.first == k) return true;
  }
  return false;
}

void SimPlatform::setRegistryString(const std::string& key, const std::string& value,
                                    const std::string& data) {
  state_->registry[{runtime::lowerAscii(key), runtime::lowerAscii(value)}] = data;
}

void SimPlatform::consoleLine(const std::string& text) {
  state_->record(ConsoleRecord{state_->current->id, text});
}

bool SimPlatform::standardOutput(const std::string& text) {
  state_->record(ConsoleRecord{state_->current->id, text, true});
  return true;
}

std::uint64_t SimPlatform::tickCount() { return state_->tick; }

// Time and tick are stored as a pair, because localTime() adds the ticks passed since baseTick to
// baseTime.
void SimPlatform::setLocalTime(const platform::LocalTime& now) {
  state_->baseTime = now;
  state_->baseTick = state_->tick;
}

// Base time plus elapsed virtual milliseconds, with carries into the date. From 28 February 2024,
// 23:59:59 and 50 hundredths, 700 ticks later is 29 February, 00:00:00 and 20 hundredths.
platform::LocalTime SimPlatform::localTime() {
  using namespace std::chrono;
  const State& s = *state_;
  const platform::LocalTime& b = s.baseTime;
  const sys_days day = year{b.year} / month{static_cast<unsigned>(b.month)} /
                       std::chrono::day{static_cast<unsigned>(b.day)};
  const milliseconds at = day.time_since_epoch() + hours{b.hour} + minutes{b.minute} +
                          seconds{b.second} + milliseconds{b.hundredths * 10} +
                          milliseconds{s.tick - s.baseTick};
  // Rounding down, not towards zero, keeps the time of day positive before 1970: 1 ms before the
  // epoch is 31 December 1969, 23:59:59.999.
  const sys_days today = floor<days>(sys_time<milliseconds>{at});
  const year_month_day ymd{today};
  const hh_mm_ss clock{at - today.time_since_epoch()};
  return platform::LocalTime{static_cast<int>(ymd.year()),
                             static_cast<int>(static_cast<unsigned>(ymd.month())),
                             static_cast<int>(static_cast<unsigned>(ymd.day())),
                             static_cast<int>(clock.hours().count()),
                             static_cast<int>(clock.minutes().count()),
                             static_cast<int>(clock.seconds().count()),
                             static_cast<int>(clock.subseconds().count() / 10)};
}

}  // namespace sim
