// Profile (INI) files through the system's profile functions, read whole.
#include <functional>
#include <vector>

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

}  // namespace

std::string Win32Platform::profileString(const std::optional<std::string>& section,
                                         const std::optional<std::string>& key,
                                         const std::string& fallback, const std::string& file) {
  const DWORD cutMark = section && key ? 1 : 2;
  return readWhole(cutMark, [&](char* buffer, DWORD size) {
    return GetPrivateProfileStringA(orNull(section), orNull(key), fallback.c_str(), buffer, size,
                                    file.c_str());
  });
}

bool Win32Platform::writeProfileString(const std::optional<std::string>& section,
                                       const std::optional<std::string>& key,
                                       const std::optional<std::string>& value,
                                       const std::string& file) {
  return WritePrivateProfileStringA(orNull(section), orNull(key), orNull(value), file.c_str());
}

std::string Win32Platform::profileSectionNames(const std::string& file) {
  return readWhole(2, [&](char* buffer, DWORD size) {
    return GetPrivateProfileSectionNamesA(buffer, size, file.c_str());
  });
}

std::string Win32Platform::profileSection(const std::string& section, const std::string& file) {
  return readWhole(2, [&](char* buffer, DWORD size) {
    return GetPrivateProfileSectionA(section.c_str(), buffer, size, file.c_str());
  });
}

}  // namespace win32
