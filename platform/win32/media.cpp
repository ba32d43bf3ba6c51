// MCI in its command-message form, and the media window.
#include <cstddef>

#include "platform/win32/system.h"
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

}  // namespace

std::uint32_t Win32Platform::mciSendCommand(platform::DeviceId device, std::uint32_t command,
                                            std::uint32_t flags, void* params) {
  const MCIERROR result =
      mciSendCommandA(device, command, flags, reinterpret_cast<DWORD_PTR>(params));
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
  return window(
      MCIWndCreateA(hwnd(parent), reinterpret_cast<HINSTANCE>(instance), style, orNull(file)));
}

}  // namespace win32
