// Profile (INI) files through the system's profile functions, read whole. A held
// save writes into a copy next to the file, which takes the file's place at the
// end in one move: the file is the old one or the new one, never a part of each.
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/portable/temporary_name.h"
#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"

namespace win32 {
namespace {

// The profile calls cut what does not fit and return the cut count (size - 1
// for one value, size - 2 for a NUL-separated list); a count that reaches that
// mark is read again with a buffer twice as large, so no value is ever cut.
std::string readWhole(DWORD cutMark, const std::function<DWORD(char*, DWORD)>& read) {
  constexpr DWORD kFirstSize = 2048;
  constexpr DWORD kLargestSize = 1u << 28;
  std::vector<char> buffer;
  for (DWORD size = kFirstSize;; size *= 2) {
    buffer.assign(size, '\0');
    const DWORD count = read(buffer.data(), size);
    if (count < size - cutMark || size >= kLargestSize) return std::string(buffer.data(), count);
  }
}

std::string fullPath(const std::string& file) {
  const DWORD size = GetFullPathNameA(file.c_str(), 0, nullptr, nullptr);
  if (size == 0) return file;
  std::vector<char> buffer(size + 1, '\0');
  const DWORD count = GetFullPathNameA(file.c_str(), size + 1, buffer.data(), nullptr);
  return count == 0 || count > size ? file : std::string(buffer.data(), count);
}

bool sameFile(const std::string& a, const std::string& b) {
  return lstrcmpiA(fullPath(a).c_str(), fullPath(b).c_str()) == 0;
}

// The system's own words for an error, without the closing period.
std::string systemText(DWORD error) {
  char* text = nullptr;
  const DWORD count = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string said = count && text ? std::string(text, count) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  while (!said.empty() &&
         (said.back() == '\r' || said.back() == '\n' || said.back() == ' ' || said.back() == '.')) {
    said.pop_back();
  }
  return said;
}

// A process that no longer runs (or never did) leaves its copies to whoever comes next.
bool processEnded(DWORD id) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// Copies that a save ended by a crash or a kill left next to the file.
void removeLeftovers(const std::string& file) {
  const auto slash = file.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((file + ".tmp*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string entry = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !portable::isTemporaryOf(entry, name)) {
      continue;
    }
    const std::size_t first = name.size() + 4;  // after ".tmp"
    const std::string digits = entry.substr(first, entry.find('-', first) - first);
    const DWORD owner = static_cast<DWORD>(std::strtoul(digits.c_str(), nullptr, 10));
    if (owner == GetCurrentProcessId() || processEnded(owner))
      DeleteFileA((folder + entry).c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

}  // namespace

std::string Win32Platform::profilePath(const std::string& file) const {
  if (held_ && !held_->copy.empty() && sameFile(file, held_->file)) return held_->copy;
  return file;
}

std::string Win32Platform::profileString(const std::optional<std::string>& section,
                                         const std::optional<std::string>& key,
                                         const std::string& fallback, const std::string& file) {
  const DWORD cutMark = section && key ? 1 : 2;
  const std::string path = profilePath(file);
  return readWhole(cutMark, [&](char* buffer, DWORD size) {
    return GetPrivateProfileStringA(orNull(section), orNull(key), fallback.c_str(), buffer, size,
                                    path.c_str());
  });
}

bool Win32Platform::makeProfileCopy() {
  HeldProfile& held = *held_;
  removeLeftovers(held.file);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string copy = portable::temporaryName(held.file, GetCurrentProcessId(), ++counter);
    HANDLE made = CreateFileA(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      held.failure = GetLastError();
      return false;
    }
    CloseHandle(made);
    if (GetFileAttributesA(held.file.c_str()) != INVALID_FILE_ATTRIBUTES &&
        !CopyFileA(held.file.c_str(), copy.c_str(), FALSE)) {
      held.failure = GetLastError();
      DeleteFileA(copy.c_str());
      return false;
    }
    held.copy = copy;
    return true;
  }
  held.failure = ERROR_FILE_EXISTS;
  return false;
}

bool Win32Platform::writeProfileString(const std::optional<std::string>& section,
                                       const std::optional<std::string>& key,
                                       const std::optional<std::string>& value,
                                       const std::string& file) {
  if (!held_ || !sameFile(file, held_->file)) {
    return WritePrivateProfileStringA(orNull(section), orNull(key), orNull(value), file.c_str());
  }
  if (held_->failure != 0 || (held_->copy.empty() && !makeProfileCopy())) return false;
  const bool written =
      WritePrivateProfileStringA(orNull(section), orNull(key), orNull(value), held_->copy.c_str());
  // A copy that a write may have left half written never takes the file's place.
  if (!written) held_->failure = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
  return written;
}

std::string Win32Platform::profileSectionNames(const std::string& file) {
  const std::string path = profilePath(file);
  return readWhole(2, [&](char* buffer, DWORD size) {
    return GetPrivateProfileSectionNamesA(buffer, size, path.c_str());
  });
}

std::string Win32Platform::profileSection(const std::string& section, const std::string& file) {
  const std::string path = profilePath(file);
  return readWhole(2, [&](char* buffer, DWORD size) {
    return GetPrivateProfileSectionA(section.c_str(), buffer, size, path.c_str());
  });
}

void Win32Platform::holdProfileWrites(const std::string& file) {
  if (held_) saveHeldProfile();
  held_ = HeldProfile{file, {}, 0};
}

platform::ProfileSave Win32Platform::saveHeldProfile() {
  if (!held_) return {};
  const HeldProfile held = std::move(*held_);
  held_.reset();
  if (held.failure != 0) {
    if (!held.copy.empty()) DeleteFileA(held.copy.c_str());
    return {false, systemText(held.failure)};
  }
  if (held.copy.empty()) return {};
  // What the system keeps of the copy goes to it, and the copy to the disk.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, held.copy.c_str());
  HANDLE copy = CreateFileA(held.copy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (copy != INVALID_HANDLE_VALUE) {
    FlushFileBuffers(copy);
    CloseHandle(copy);
  }
  if (!MoveFileExA(held.copy.c_str(), held.file.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileA(held.copy.c_str());
    return {false, systemText(error)};
  }
  return {};
}

}  // namespace win32
