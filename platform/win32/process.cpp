// The process and its surroundings: the single-instance lock, paths, folders,
// environment, version, registry, time and exit.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/portable/media_formats.h"
#include "platform/wide_text.h"
#include "platform/win32/running_copy.h"
#include "platform/win32/system.h"
#include "platform/win32/text_codec.h"
#include "platform/win32/win32_platform.h"

namespace win32 {
namespace {

// Calls that report the size they need (with the terminating zero) when the
// buffer is too small, and the length they wrote otherwise; ANSI or wide.
template <class Char, class Call>
std::basic_string<Char> grown(DWORD firstSize, Call call) {
  std::vector<Char> buffer(firstSize);
  for (;;) {
    const DWORD count = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (count < buffer.size()) return std::basic_string<Char>(buffer.data(), count);
    buffer.assign(count + 1, Char{});
  }
}

std::wstring modulePath() {
  // GetModuleFileNameW fills the buffer whole (and cuts) instead of reporting
  // the size it needs, so grow until the name ends inside the buffer.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD count =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (count < buffer.size()) return std::wstring(buffer.data(), count);
    buffer.resize(buffer.size() * 2);
  }
}

// Whether the program may create files in `folder`: only trying tells, since
// rights, read-only media and virtual stores all decide it.
bool takesNewFiles(const std::wstring& folder) {
  const std::wstring probe =
      folder + L"\\sonvel-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// The executable's path as the program sees it: the real one when its folder
// takes files (a copy kept anywhere keeps mru.ini and the error log beside it);
// otherwise the same name in %APPDATA%\Sonvel, so that an installed copy in a
// folder the user may not write still keeps its settings.
std::wstring programPath() {
  const std::wstring real = modulePath();
  const std::size_t slash = real.rfind(L'\\');
  if (slash == std::wstring::npos || takesNewFiles(real.substr(0, slash))) return real;
  wchar_t appData[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                       appData) != S_OK) {
    return real;
  }
  const std::wstring folder = std::wstring(appData) + L"\\Sonvel";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + real.substr(slash);
}

}  // namespace

Win32Platform::Win32Platform() = default;

Win32Platform::~Win32Platform() {
  for (void* lock : locks_) CloseHandle(lock);
}

platform::LockResult Win32Platform::createNamedLock(const std::string& name) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  const DWORD error = GetLastError();  // right after the call, before anything else
  if (!mutex) return platform::LockResult::Failed;
  ReleaseMutex(mutex);
  // Held open, so that a copy started later finds the name taken.
  locks_.push_back(mutex);
  rememberLock(name, error != ERROR_ALREADY_EXISTS);
  return error == ERROR_ALREADY_EXISTS ? platform::LockResult::AlreadyExists
                                       : platform::LockResult::Created;
}

std::optional<platform::LResult> Win32Platform::sendToRunningCopy(const std::string& windowClass,
                                                                  std::uintptr_t kind,
                                                                  const std::string& payload) {
  return sendToCopyHoldingLock(windowClass, kind, payload);
}

std::optional<std::vector<platform::FolderEntry>> Win32Platform::folderEntries(
    const std::string& folder) {
  const bool atRoot = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  const std::string pattern = folder + (atRoot ? "*" : "\\*");
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  std::vector<platform::FolderEntry> entries;
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return entries;  // nothing in it
    return std::nullopt;
  }
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const DWORD attributes = found.dwFileAttributes;
    platform::FolderEntry entry;
    entry.name = name;
    // Junctions and links to folders are reparse points.
    entry.kind = !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? platform::FolderEntry::Kind::File
                 : (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                     ? platform::FolderEntry::Kind::LinkToFolder
                     : platform::FolderEntry::Kind::Folder;
    // What Explorer hides: the recycle bin, the system's own folders.
    entry.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    entries.push_back(std::move(entry));
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return entries;
}

bool Win32Platform::playsFileNamed(const std::string& path) {
  return portable::mediaFormatOf(path, platform::PathStyle::Windows, portable::Build::Windows) !=
         nullptr;
}

std::optional<std::string> Win32Platform::fromUtf8(const std::string& text) {
  if (text.empty()) return text;
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                       static_cast<int>(text.size()), nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring units(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      units.data(), wide);
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units.data(), wide, nullptr, 0,
                                       nullptr, &lost);
  if (size <= 0 || lost) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units.data(), wide, ansi.data(), size, nullptr,
                      &lost);
  if (lost) return std::nullopt;
  return ansi;
}

std::string Win32Platform::exeFileName() {
  static const std::string path = pathFromWide(programPath());
  return path;
}

std::string Win32Platform::currentFolder() {
  return pathFromWide(
      grown<wchar_t>(MAX_PATH, [](wchar_t* b, DWORD n) { return GetCurrentDirectoryW(n, b); }));
}

bool Win32Platform::setCurrentFolder(const std::string& path) {
  if (platform::hasWideEscape(path)) return SetCurrentDirectoryW(wideFromText(path).c_str());
  return SetCurrentDirectoryA(path.c_str());
}

std::string Win32Platform::specialFolder(int csidl) {
  LPITEMIDLIST items = nullptr;
  if (SHGetSpecialFolderLocation(GetActiveWindow(), csidl, &items) != S_OK || !items) return "";
  wchar_t path[MAX_PATH + 1] = {};
  const bool named = SHGetPathFromIDListW(items, path);
  CoTaskMemFree(items);
  return named ? pathFromWide(path) : std::string();
}

std::optional<std::string> Win32Platform::shortPathName(const std::string& path) {
  std::string shortPath;
  if (platform::hasWideEscape(path)) {
    const std::wstring wide = wideFromText(path);
    const std::wstring shortWide = grown<wchar_t>(
        MAX_PATH, [&](wchar_t* b, DWORD n) { return GetShortPathNameW(wide.c_str(), b, n); });
    if (!shortWide.empty()) shortPath = pathFromWide(shortWide);
  } else {
    shortPath = grown<char>(
        MAX_PATH, [&](char* b, DWORD n) { return GetShortPathNameA(path.c_str(), b, n); });
  }
  if (shortPath.empty()) return std::nullopt;
  return shortPath;
}

platform::FileKind Win32Platform::fileKind(const std::string& path) {
  const DWORD attributes = platform::hasWideEscape(path)
                               ? GetFileAttributesW(wideFromText(path).c_str())
                               : GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return platform::FileKind::None;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return platform::FileKind::Folder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) ? platform::FileKind::Other
                                              : platform::FileKind::File;
}

std::optional<std::string> Win32Platform::environment(const std::string& name) {
  SetLastError(ERROR_SUCCESS);
  const std::string value = grown<char>(
      256, [&](char* b, DWORD n) { return GetEnvironmentVariableA(name.c_str(), b, n); });
  if (value.empty() && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return value;
}

platform::VersionInfo Win32Platform::versionInfo() {
  platform::VersionInfo info;
  OSVERSIONINFOEXA extended{};
  extended.dwOSVersionInfoSize = sizeof extended;
  static_assert(sizeof(OSVERSIONINFOEXA) == 156 && sizeof(OSVERSIONINFOA) == 148);
  OSVERSIONINFOA& basic = reinterpret_cast<OSVERSIONINFOA&>(extended);
  if (GetVersionExA(&basic)) {
    info.extendedQueryOk = true;
    info.suiteMask = extended.wSuiteMask;
    info.productType = extended.wProductType;
  } else {
    extended = {};
    basic.dwOSVersionInfoSize = sizeof basic;
    if (!GetVersionExA(&basic)) return info;
    info.basicQueryOk = true;
  }
  info.major = basic.dwMajorVersion;
  info.minor = basic.dwMinorVersion;
  info.build = basic.dwBuildNumber;
  info.platformId = basic.dwPlatformId;
  info.servicePack = basic.szCSDVersion;
  return info;
}

std::optional<std::string> Win32Platform::registryString(const std::string& key,
                                                         const std::string& value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::optional<std::string> text;
  if (RegQueryValueExA(opened, value.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueExA(opened, value.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS) {
      text = std::string(buffer.data());  // up to the stored terminator
    }
  }
  RegCloseKey(opened);
  return text;
}

bool Win32Platform::registryKeyExists(const std::string& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return false;
  RegCloseKey(opened);
  return true;
}

platform::PathStyle Win32Platform::pathStyle() { return platform::PathStyle::Windows; }

const char* Win32Platform::lineEnding() { return "\r\n"; }

std::uint64_t Win32Platform::tickCount() { return GetTickCount(); }

platform::LocalTime Win32Platform::localTime() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 10};
}

// Ends at once, as the desktop build does: output flushed and no library's
// detach routine run. Wine's PulseAudio client disconnects in its routine
// without its lock, after its thread was stopped perhaps in the middle of an
// event, and that can abort the exit after everything was saved. The devices
// are left open on purpose: a device closed now ends its playing thread just
// as the process ends the threads, and Wine can crash on that race.
void Win32Platform::exitProcess(int code) {
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  ExitProcess(static_cast<UINT>(code));  // should the process not let itself be ended
}

}  // namespace win32
