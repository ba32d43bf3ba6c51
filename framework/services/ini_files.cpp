#include "framework/services/ini_files.h"

#include <cerrno>
#include <cstdio>

namespace tvx::ini {
namespace {

// The system's error codes for the C library's, as the Windows build reports them.
int systemCode(int error, bool creating) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return creating ? 3 : 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
#ifdef EROFS
    case EROFS:
      return 19;
#endif
#ifdef ETXTBSY
    case ETXTBSY:
      return 32;
#endif
    case EBUSY:
      return 32;
    case ENOSPC:
      return 39;
    case ENAMETOOLONG:
      return 206;
    default:
      return 31;
  }
}

// 0 when the stream reads (or is empty); a folder opens but does not read.
int readCheck(std::FILE* f) {
  errno = 0;
  std::fgetc(f);
  int error = std::ferror(f) ? (errno ? errno : EIO) : 0;
  std::fclose(f);
  return error;
}

}  // namespace

int openOrCreate(const std::string& path) {
  errno = 0;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) return systemCode(readCheck(f), false);
  if (errno != ENOENT) return systemCode(errno, false);
  errno = 0;
  // Append mode creates without emptying a file that appeared meanwhile.
  std::FILE* created = std::fopen(path.c_str(), "ab");
  if (!created) return systemCode(errno ? errno : EIO, true);
  std::fclose(created);
  return 0;
}

bool fileExists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  return readCheck(f) == 0;
}

}  // namespace tvx::ini
