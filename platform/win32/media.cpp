// MCI in its command-message form, and the media window.
#include <cstddef>
#include <iterator>
#include <map>
#include <string>

#include "platform/wide_text.h"
#include "platform/win32/system.h"
#include "platform/win32/text_codec.h"
#include "platform/win32/win32_platform.h"

namespace win32 {
namespace {

// Our parameter blocks are handed to MCI as they are: they must be the system's.
static_assert(sizeof(platform::MciOpenParams) == sizeof(MCI_OPEN_PARMSA));
static_assert(offsetof(platform::MciOpenParams, callback) == offsetof(MCI_OPEN_PARMSA, dwCallback));
static_assert(offsetof(platform::MciOpenParams, deviceId) == offsetof(MCI_OPEN_PARMSA, wDeviceID));
static_assert(offsetof(platform::MciOpenParams, deviceType) ==
              offsetof(MCI_OPEN_PARMSA, lpstrDeviceType));
static_assert(offsetof(platform::MciOpenParams, elementName) ==
              offsetof(MCI_OPEN_PARMSA, lpstrElementName));
static_assert(offsetof(platform::MciOpenParams, alias) == offsetof(MCI_OPEN_PARMSA, lpstrAlias));
static_assert(sizeof(platform::MciPlayParams) == sizeof(MCI_PLAY_PARMS));
static_assert(offsetof(platform::MciPlayParams, callback) == offsetof(MCI_PLAY_PARMS, dwCallback));
static_assert(offsetof(platform::MciPlayParams, from) == offsetof(MCI_PLAY_PARMS, dwFrom));
static_assert(offsetof(platform::MciPlayParams, to) == offsetof(MCI_PLAY_PARMS, dwTo));
static_assert(sizeof(MCI_OPEN_PARMSA) == 20 && sizeof(MCI_PLAY_PARMS) == 12,
              "the 32-bit layout: every field 4 bytes");

// A notified play reports to a window of its device's own, which hands the
// notification on to the caller's window with the device in lParam: Wine's MPEG
// driver sends 0 there, and only the device tells a closed track's notification
// from the end of the one that plays now. Closing the device destroys its
// window, so what the closed device still sends reaches nobody.
constexpr char kRelayClass[] = "SonvelMciNotification";

struct Relay {
  platform::DeviceId device = 0;
  HWND target = nullptr;
};

std::map<platform::DeviceId, HWND>& relays() {
  static std::map<platform::DeviceId, HWND> windows;
  return windows;
}

LRESULT CALLBACK relayProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  auto* relay = reinterpret_cast<Relay*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  if (message == MM_MCINOTIFY) {
    if (!relay || !IsWindow(relay->target)) return 0;
    // Copied first: the handler may close the device, and with it this window.
    const Relay to = *relay;
    return SendMessageA(to.target, MM_MCINOTIFY, wp, static_cast<LPARAM>(to.device));
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    delete relay;
  }
  return DefWindowProcA(h, message, wp, lp);
}

HWND relayFor(platform::DeviceId device, HWND target) {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = relayProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kRelayClass;
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  HWND& relay = relays()[device];
  if (!relay || !IsWindow(relay)) {
    relay = CreateWindowExA(0, kRelayClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    if (!relay) {
      relays().erase(device);
      return nullptr;
    }
    SetWindowLongPtrA(relay, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Relay{device, target}));
  }
  reinterpret_cast<Relay*>(GetWindowLongPtrA(relay, GWLP_USERDATA))->target = target;
  return relay;
}

void dropRelay(platform::DeviceId device) {
  auto it = relays().find(device);
  if (it == relays().end()) return;
  HWND relay = it->second;
  relays().erase(it);
  if (IsWindow(relay)) DestroyWindow(relay);
}

// An open by a file name the code page cannot hold: by the file's short name,
// which the code page holds (Wine's MCI drivers turn even wide names into ANSI
// ones), else through the wide call with the same parameters in wide form.
MCIERROR openWide(DWORD flags, MCI_OPEN_PARMSA& open) {
  const std::wstring element = wideFromText(open.lpstrElementName);
  if (const auto shortName = shortAnsiPath(element)) {
    MCI_OPEN_PARMSA byShortName = open;
    byShortName.lpstrElementName = shortName->c_str();
    const MCIERROR result =
        mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&byShortName));
    open.wDeviceID = byShortName.wDeviceID;
    return result;
  }
  const bool typeIsText = (flags & MCI_OPEN_TYPE) && !(flags & MCI_OPEN_TYPE_ID);
  const std::wstring type =
      typeIsText && open.lpstrDeviceType ? wideFromText(open.lpstrDeviceType) : std::wstring();
  const std::wstring alias =
      (flags & MCI_OPEN_ALIAS) && open.lpstrAlias ? wideFromText(open.lpstrAlias) : std::wstring();
  MCI_OPEN_PARMSW wide{};
  wide.dwCallback = open.dwCallback;
  wide.lpstrDeviceType =
      typeIsText ? type.c_str() : reinterpret_cast<LPCWSTR>(open.lpstrDeviceType);
  wide.lpstrElementName = element.c_str();
  wide.lpstrAlias = (flags & MCI_OPEN_ALIAS) ? alias.c_str() : nullptr;
  const MCIERROR result = mciSendCommandW(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&wide));
  open.wDeviceID = wide.wDeviceID;
  return result;
}

// MCI unloads a device type's driver when its last device closes, but the
// driver's own playing thread may still be returning from the notification
// that made us close it: under Wine that thread then runs in unmapped code and
// takes the process down. Once loaded, the drivers stay for the program's life.
void keepMciDriversLoaded() {
  static constexpr const char* kDrivers[] = {"mciwave.dll", "mciqtz32.dll", "mciseq.dll",
                                             "mciavi32.dll"};
  static bool pinned[std::size(kDrivers)] = {};
  for (std::size_t i = 0; i < std::size(kDrivers); ++i) {
    HMODULE module = nullptr;
    if (!pinned[i] && GetModuleHandleA(kDrivers[i]))
      pinned[i] = GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, kDrivers[i], &module) != 0;
  }
}

bool opensByWideName(std::uint32_t command, std::uint32_t flags, const void* params) {
  if (command != MCI_OPEN || !(flags & MCI_OPEN_ELEMENT) || !params) return false;
  const char* element = static_cast<const MCI_OPEN_PARMSA*>(params)->lpstrElementName;
  return element && platform::hasWideEscape(element);
}

HWND createMediaWindow(platform::Window parent, std::uintptr_t instance, std::uint32_t style,
                       const std::optional<std::string>& file) {
  if (file && platform::hasWideEscape(*file)) {
    // As for the open: the short name where there is one, else the wide call.
    const std::wstring wide = wideFromText(*file);
    if (const auto shortName = shortAnsiPath(wide)) {
      return MCIWndCreateA(hwnd(parent), reinterpret_cast<HINSTANCE>(instance), style,
                           shortName->c_str());
    }
    return MCIWndCreateW(hwnd(parent), reinterpret_cast<HINSTANCE>(instance), style, wide.c_str());
  }
  return MCIWndCreateA(hwnd(parent), reinterpret_cast<HINSTANCE>(instance), style, orNull(file));
}

}  // namespace

std::uint32_t Win32Platform::mciSendCommand(platform::DeviceId device, std::uint32_t command,
                                            std::uint32_t flags, void* params) {
  if (command == MCI_PLAY && (flags & MCI_NOTIFY) && params) {
    MCI_PLAY_PARMS play = *static_cast<MCI_PLAY_PARMS*>(params);
    const HWND target = reinterpret_cast<HWND>(play.dwCallback);
    if (HWND relay = target ? relayFor(device, target) : nullptr) {
      play.dwCallback = reinterpret_cast<DWORD_PTR>(relay);
      return mciSendCommandA(device, command, flags, reinterpret_cast<DWORD_PTR>(&play));
    }
  }
  const MCIERROR result =
      opensByWideName(command, flags, params)
          ? openWide(flags, *static_cast<MCI_OPEN_PARMSA*>(params))
          : mciSendCommandA(device, command, flags, reinterpret_cast<DWORD_PTR>(params));
  if (command == MCI_OPEN && result == 0) keepMciDriversLoaded();
  if (command == MCI_CLOSE) dropRelay(device);
  // A failed open must leave no device behind; Wine writes text over the
  // identifier field then, and a caller would later close that number.
  if (command == MCI_OPEN && result != 0 && params) {
    static_cast<MCI_OPEN_PARMSA*>(params)->wDeviceID = 0;
  }
  return result;
}

platform::Window Win32Platform::mciWndCreate(platform::Window parent, std::uintptr_t instance,
                                             std::uint32_t style,
                                             const std::optional<std::string>& file) {
  const platform::Window created = window(createMediaWindow(parent, instance, style, file));
  keepMciDriversLoaded();
  return created;
}

}  // namespace win32
