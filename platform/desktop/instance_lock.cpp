#include "platform/desktop/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/name_hash.h"
#include "platform/desktop/process.h"

namespace desktop {

namespace {
bool isPrivateFolder(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// A folder of this user's own that nobody else can write into; made (private)
// when it is missing.
bool ownFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return false;
  return (st.st_mode & 022) == 0 || ::chmod(path.c_str(), st.st_mode & 0755) == 0;
}
}  // namespace

std::string privateRuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && isPrivateFolder(runtime))
    return runtime;
  // Not under the shared temporary folder: anybody could make our name there first.
  std::string cache;
  if (const char* given = std::getenv("XDG_CACHE_HOME"); given && *given == '/') {
    cache = given;
  } else {
    cache = homeFolder() + "/.cache";
  }
  ::mkdir(cache.c_str(), 0700);
  const std::string folder = cache + "/sonvel";
  return ownFolder(folder) ? folder : "";
}

// Every byte that is not a plain name character is escaped, so two names never
// share a file; a name too long for one file name is shortened with its hash.
std::string lockFileName(const std::string& name) {
  std::string escaped;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '-' || c == '_') {
      escaped.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      escaped += hex;
    }
  }
  std::string file = "sonvel-" + escaped + ".lock";
  if (file.size() > 200) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(nameHash(name)));
    file = "sonvel-" + escaped.substr(escaped.size() - 150) + "-" + hash + ".lock";
  }
  return file;
}

platform::LockResult takeInstanceLock(const std::string& name, const std::string& folder,
                                      std::string* problem) {
  auto failed = [&](const std::string& why) {
    if (problem) *problem = why;
    return platform::LockResult::Failed;
  };
  if (folder.empty()) return failed("no folder of this user's own for it");
  std::string path = folder + "/" + lockFileName(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return failed(path + ": " + std::strerror(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return platform::LockResult::Created;  // fd kept open
  int error = errno;
  ::close(fd);
  if (error == EWOULDBLOCK) return platform::LockResult::AlreadyExists;
  return failed(path + ": " + std::strerror(error));
}

}  // namespace desktop
