// The file-open dialog, message and about boxes, the document launcher, files
// dropped on windows and the help program.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "platform/win32/system.h"
#include "platform/win32/text_codec.h"
#include "platform/win32/win32_platform.h"
#include "runtime/text.h"

namespace win32 {
namespace {

// The dialog structure of the version-4 layout, without the later fields.
// (The headers' macro for it is no constant expression, so it is spelt out.)
constexpr DWORD kOpenFileNameSize =
    offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(OPENFILENAMEA::lpTemplateName);
static_assert(kOpenFileNameSize == 76);

static_assert(kOpenFileNameSize ==
              offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(OPENFILENAMEW::lpTemplateName));

// The filter list with each description showing its patterns, as users of
// Windows know it: "Audio Files (*.mp3;*.wma;*.wav;*.mid)".
std::wstring shownFilter(const std::string& filter) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < filter.size();) {
    const std::size_t end = std::min(filter.find('\0', start), filter.size());
    if (end == start) break;
    parts.push_back(filter.substr(start, end - start));
    start = end + 1;
  }
  std::wstring shown;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = parts[i];
    if (description.find(parts[i + 1]) == std::string::npos)
      description += " (" + parts[i + 1] + ")";
    shown += wideFromText(description) + L'\0' + wideFromText(parts[i + 1]) + L'\0';
  }
  return shown;
}

// The dialog of a program that lives in the tray: in the middle of the screen
// the user clicked on, in front, and with a task bar button of its own, since
// its owner is a hidden window.
UINT_PTR CALLBACK placeDialog(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE)
    return 0;
  HWND dialog = GetParent(child);
  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame{};
  GetWindowRect(dialog, &frame);
  const RECT& screen = monitor.rcMonitor;
  const int x = screen.left + (screen.right - screen.left - (frame.right - frame.left)) / 2;
  const int y = screen.top + (screen.bottom - screen.top - (frame.bottom - frame.top)) / 2;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (!owner || !IsWindowVisible(owner)) {
    SetWindowLongW(dialog, GWL_EXSTYLE, GetWindowLongW(dialog, GWL_EXSTYLE) | WS_EX_APPWINDOW);
  }
  SetForegroundWindow(dialog);
  return 0;
}

std::size_t wideLength(const std::vector<wchar_t>& buffer, std::size_t from) {
  std::size_t end = from;
  while (end < buffer.size() && buffer[end]) ++end;
  return end - from;
}

// The wide selection written into the request's buffer as the ANSI dialog
// would: one path, or the folder and the names; false when it does not fit.
bool packSelection(const std::vector<wchar_t>& chosen, platform::OpenFileRequest& request) {
  const std::size_t firstLength = wideLength(chosen, 0);
  const std::string first = textFromWide(std::wstring_view(chosen.data(), firstLength));
  std::string packed = first;
  std::uint16_t offset = 0, extension = 0;
  std::size_t at = firstLength + 1;
  if (at < chosen.size() && chosen[at]) {
    packed.push_back('\0');
    offset = static_cast<std::uint16_t>(packed.size());
    while (at < chosen.size() && chosen[at]) {
      const std::size_t length = wideLength(chosen, at);
      packed += textFromWide(std::wstring_view(chosen.data() + at, length));
      packed.push_back('\0');
      at += length + 1;
    }
  } else {
    const std::size_t slash = first.rfind('\\');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = first.rfind('.');
    offset = static_cast<std::uint16_t>(nameStart);
    if (dot != std::string::npos && dot >= nameStart)
      extension = static_cast<std::uint16_t>(dot + 1);
  }
  packed.push_back('\0');
  if (packed.size() > request.file.size()) return false;
  std::fill(request.file.begin(), request.file.end(), '\0');
  std::memcpy(request.file.data(), packed.data(), packed.size());
  request.fileOffset = offset;
  request.fileExtension = extension;
  return true;
}

}  // namespace

bool Win32Platform::getOpenFileName(platform::OpenFileRequest& request) {
  // The wide dialog, so that any file name can be chosen; names the code page
  // holds come back as the ANSI dialog gives them.
  const std::wstring filter = shownFilter(request.filter);
  const std::wstring title = request.title ? wideFromText(*request.title) : std::wstring();
  const std::wstring folder =
      request.initialDir ? wideFromText(*request.initialDir) : std::wstring();
  std::vector<wchar_t> chosen(request.file.size(), L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = kOpenFileNameSize;
  ofn.hwndOwner = hwnd(request.owner);
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = request.filterIndex;
  ofn.lpstrFile = chosen.data();
  ofn.nMaxFile = static_cast<DWORD>(chosen.size());
  ofn.nMaxFileTitle = request.maxFileTitle;
  ofn.lpstrInitialDir = request.initialDir ? folder.c_str() : nullptr;
  ofn.lpstrTitle = request.title ? title.c_str() : nullptr;
  // The files are only read: no read-only check box.
  ofn.Flags = request.flags | OFN_HIDEREADONLY;
  if (request.flags & OFN_EXPLORER) {
    ofn.Flags |= OFN_ENABLEHOOK | OFN_ENABLESIZING;
    ofn.lpfnHook = placeDialog;
  }
  request.error = 0;
  if (!GetOpenFileNameW(&ofn)) {
    request.error = CommDlgExtendedError();
    return false;
  }
  if (!packSelection(chosen, request)) {
    request.error = FNERR_BUFFERTOOSMALL;
    return false;
  }
  return true;
}

int Win32Platform::messageBox(platform::Window owner, const std::string& text,
                              const std::string& title, std::uint32_t style) {
  if (platform::hasWideEscape(text) || platform::hasWideEscape(title)) {
    return MessageBoxW(hwnd(owner), wideFromText(text).c_str(), wideFromText(title).c_str(), style);
  }
  return MessageBoxA(hwnd(owner), text.c_str(), title.c_str(), style);
}

bool Win32Platform::shellAbout(platform::Window owner, const std::string& appText,
                               const std::string& otherText, platform::Icon icon) {
  return ShellAboutA(hwnd(owner), appText.c_str(), otherText.c_str(),
                     reinterpret_cast<HICON>(icon.value));
}

namespace {

// The system's dialogs and boxes of this thread are windows of the dialog class.
BOOL CALLBACK findShownDialog(HWND w, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}

}  // namespace

bool Win32Platform::bringDialogToFront() {
  HWND shown = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findShownDialog, reinterpret_cast<LPARAM>(&shown));
  if (!shown) return false;
  SetForegroundWindow(shown);
  return true;
}

namespace {

// The URL handler that rundll32 is asked to call starts whatever the scheme's
// registered command is, and fails silently where there is none: that case is
// told here, as the system tells a document without an application.
bool urlWithoutHandler(const std::optional<std::string>& file,
                       const std::optional<std::string>& parameters) {
  static const std::string kHandler = "url.dll,FileProtocolHandler ";
  if (!file || !parameters || parameters->compare(0, kHandler.size(), kHandler) != 0) return false;
  const std::string program = runtime::lowerAscii(*file);
  if (program != "rundll32.exe" && program != "rundll32") return false;
  const std::string url = parameters->substr(kHandler.size());
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  const std::string command = url.substr(0, colon) + "\\shell\\open\\command";
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, command.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return true;
  }
  RegCloseKey(key);
  return false;
}

}  // namespace

std::intptr_t Win32Platform::shellExecute(platform::Window owner,
                                          const std::optional<std::string>& operation,
                                          const std::optional<std::string>& file,
                                          const std::optional<std::string>& parameters,
                                          const std::optional<std::string>& folder, int show) {
  if (urlWithoutHandler(file, parameters)) return SE_ERR_NOASSOC;
  return reinterpret_cast<std::intptr_t>(ShellExecuteA(hwnd(owner), orNull(operation), orNull(file),
                                                       orNull(parameters), orNull(folder), show));
}

std::vector<std::string> Win32Platform::droppedFiles(std::uintptr_t drop) {
  HDROP handle = reinterpret_cast<HDROP>(drop);
  std::vector<std::string> names;
  const UINT count = DragQueryFileA(handle, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileA(handle, i, nullptr, 0);
    std::string name(length + 1, '\0');
    name.resize(DragQueryFileA(handle, i, name.data(), length + 1));
    names.push_back(std::move(name));
  }
  return names;
}

void Win32Platform::finishDrop(std::uintptr_t drop) { DragFinish(reinterpret_cast<HDROP>(drop)); }

bool Win32Platform::winHelp(platform::Window w, const std::string& file, std::uint32_t command,
                            std::uintptr_t data) {
  return WinHelpA(hwnd(w), file.c_str(), command, data);
}

}  // namespace win32
