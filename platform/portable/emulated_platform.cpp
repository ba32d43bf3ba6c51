// The module handle, the host's path style and line ending, and the profile
// functions of the emulated system.
#include "platform/portable/emulated_platform.h"

namespace portable {

// Never 0, because loadImage takes module 0 together with the load-from-file flag to mean a path,
// not a resource.
std::uintptr_t EmulatedPlatform::moduleHandle() { return kModuleHandle; }
platform::PathStyle EmulatedPlatform::pathStyle() { return platform::PathStyle::Posix; }
const char* EmulatedPlatform::lineEnding() { return kLineEnding; }

// The profile files belong to the calling thread's WindowThread, so a held copy is seen only
// through that thread. This and the other calls that take a file name pass it through
// profilePath(), so a backend that overrides it moves reads, writes and holds alike.
std::string EmulatedPlatform::profileString(const std::optional<std::string>& section,
                                            const std::optional<std::string>& key,
                                            const std::string& fallback, const std::string& file) {
  return currentThread().profiles.profileString(section, key, fallback, profilePath(file));
}

bool EmulatedPlatform::writeProfileString(const std::optional<std::string>& section,
                                          const std::optional<std::string>& key,
                                          const std::optional<std::string>& value,
                                          const std::string& file) {
  return currentThread().profiles.writeProfileString(section, key, value, profilePath(file));
}

std::string EmulatedPlatform::profileSectionNames(const std::string& file) {
  return currentThread().profiles.profileSectionNames(profilePath(file));
}

std::string EmulatedPlatform::profileSection(const std::string& section, const std::string& file) {
  return currentThread().profiles.profileSection(section, profilePath(file));
}

void EmulatedPlatform::holdProfileWrites(const std::string& file) {
  currentThread().profiles.hold(profilePath(file));
}

// Takes no file name: the thread's ProfileFiles knows what hold() was given, so this must run on
// the thread that called holdProfileWrites().
platform::ProfileSave EmulatedPlatform::saveHeldProfile() {
  return currentThread().profiles.saveHeld();
}

}  // namespace portable
