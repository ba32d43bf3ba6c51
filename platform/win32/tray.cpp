// The notification icon.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/wide_text.h"
#include "platform/win32/system.h"
#include "platform/win32/text_codec.h"
#include "platform/win32/win32_platform.h"

namespace win32 {
namespace {

// The record form with the 128-byte tip, up to the balloon fields' end: the
// shell reads only cbSize bytes of the larger structure the headers declare.
constexpr DWORD kNotifyIconDataSize = NOTIFYICONDATAA_V2_SIZE;
static_assert(kNotifyIconDataSize == 488);
static_assert(sizeof(NOTIFYICONDATAA{}.szTip) == 128);
static_assert(offsetof(NOTIFYICONDATAA, szTip) == 24);

// The wide record of the same form, for a tip the code page cannot hold.
constexpr DWORD kNotifyIconDataWideSize =
    offsetof(NOTIFYICONDATAW, guidItem);  // up to the balloon fields' end
static_assert(kNotifyIconDataWideSize == 936);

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
  if (!platform::hasWideEscape(data.tip)) return Shell_NotifyIconA(trayMessage(action), &nid);

  NOTIFYICONDATAW wide{};
  wide.cbSize = kNotifyIconDataWideSize;
  wide.hWnd = nid.hWnd;
  wide.uID = nid.uID;
  wide.uFlags = nid.uFlags;
  wide.uCallbackMessage = nid.uCallbackMessage;
  wide.hIcon = nid.hIcon;
  const std::wstring tip = wideFromText(data.tip);
  std::copy_n(tip.begin(), std::min(tip.size(), std::size(wide.szTip) - 1), wide.szTip);
  return Shell_NotifyIconW(trayMessage(action), &wide);
}

}  // namespace win32
