// The notification icon, images, the file-open dialog, message and about boxes
// and the document launcher.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"

namespace win32 {
namespace {

// The record form with the 128-byte tip, up to the balloon fields' end: the
// shell reads only cbSize bytes of the larger structure the headers declare.
constexpr DWORD kNotifyIconDataSize = NOTIFYICONDATAA_V2_SIZE;
static_assert(kNotifyIconDataSize == 488);
static_assert(sizeof(NOTIFYICONDATAA{}.szTip) == 128);
static_assert(offsetof(NOTIFYICONDATAA, szTip) == 24);

// The dialog structure of the version-4 layout, without the later fields.
// (The headers' macro for it is no constant expression, so it is spelt out.)
constexpr DWORD kOpenFileNameSize =
    offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(OPENFILENAMEA::lpTemplateName);
static_assert(kOpenFileNameSize == 76);

DWORD trayMessage(platform::TrayAction action) {
  switch (action) {
    case platform::TrayAction::Add:
      return NIM_ADD;
    case platform::TrayAction::Modify:
      return NIM_MODIFY;
    case platform::TrayAction::Delete:
      return NIM_DELETE;
  }
  return NIM_MODIFY;
}

}  // namespace

bool Win32Platform::shellNotifyIcon(platform::TrayAction action,
                                    const platform::TrayIconData& data) {
  NOTIFYICONDATAA nid{};
  nid.cbSize = kNotifyIconDataSize;
  nid.hWnd = hwnd(data.window);
  nid.uID = data.id;
  nid.uFlags = data.flags;
  nid.uCallbackMessage = data.callbackMessage;
  nid.hIcon = reinterpret_cast<HICON>(data.icon.value);
  // The field holds 127 bytes and the terminating zero, whatever we were given.
  const std::size_t tipLength = std::min(data.tip.size(), sizeof nid.szTip - 1);
  std::memcpy(nid.szTip, data.tip.data(), tipLength);
  return Shell_NotifyIconA(trayMessage(action), &nid);
}

std::uintptr_t Win32Platform::moduleHandle() {
  return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

std::uintptr_t Win32Platform::loadImage(std::uintptr_t module, const std::string& name,
                                        platform::ImageType type, int width, int height,
                                        std::uint32_t flags) {
  const UINT imageType = type == platform::ImageType::Icon ? IMAGE_ICON : IMAGE_BITMAP;
  return reinterpret_cast<std::uintptr_t>(LoadImageA(
      reinterpret_cast<HINSTANCE>(module), name.c_str(), imageType, width, height, flags));
}

bool Win32Platform::destroyIcon(platform::Icon icon) {
  return DestroyIcon(reinterpret_cast<HICON>(icon.value));
}

bool Win32Platform::getOpenFileName(platform::OpenFileRequest& request) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = kOpenFileNameSize;
  ofn.hwndOwner = hwnd(request.owner);
  // The text's own terminator closes the NUL-separated filter list.
  ofn.lpstrFilter = request.filter.empty() ? nullptr : request.filter.c_str();
  ofn.nFilterIndex = request.filterIndex;
  ofn.lpstrFile = request.file.data();
  ofn.nMaxFile = static_cast<DWORD>(request.file.size());
  ofn.nMaxFileTitle = request.maxFileTitle;
  ofn.lpstrInitialDir = orNull(request.initialDir);
  ofn.lpstrTitle = orNull(request.title);
  ofn.Flags = request.flags;
  const bool chosen = GetOpenFileNameA(&ofn);
  request.fileOffset = ofn.nFileOffset;
  request.fileExtension = ofn.nFileExtension;
  return chosen;
}

int Win32Platform::messageBox(platform::Window owner, const std::string& text,
                              const std::string& title, std::uint32_t style) {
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
  std::string program = *file;
  for (char& c : program) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
