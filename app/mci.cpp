/*
 * Each function here sends one MCI command through platform::os() and returns its result code
 * unchanged. Nothing is remembered between calls: the identifier that C_MCIOPEN hands out is what
 * the caller passes to the other commands. C_MCICLOSE leaves the caller's copy as it was, so the
 * caller must zero it, as closeDevice does.
 */
#include "app/mci.h"

#include "platform/constants.h"
#include "runtime/callchain.h"

namespace sonvel {

std::uint32_t C_MCIOPEN(const std::string& deviceType, const runtime::Value& fileName,
                        platform::DeviceId& deviceId) {
  TVX_ROUTINE("C_MCIOPEN");
  platform::MciOpenParams open{};
  open.deviceType = deviceType.c_str();
  // A value that is not text goes out as a null element name, and the result code alone tells what
  // came of it.
  open.elementName = fileName.isText() ? fileName.text().c_str() : nullptr;
  std::uint32_t result =
      platform::os().mciSendCommand(0, platform::MCI_OPEN, platform::MCI_OPEN_ELEMENT, &open);
  // Never hand on an identifier from a failed open: callers close whatever is not 0.
  deviceId = result == 0 ? open.deviceId : 0;
  return result;
}

std::uint32_t C_MCIPLAY(platform::DeviceId deviceId, platform::Window callbackWindow) {
  TVX_ROUTINE("C_MCIPLAY");
  platform::MciPlayParams play{};
  play.callback = callbackWindow.value;
  // With MCI_NOTIFY the command returns without waiting for the end, so 0 means only that the play
  // was accepted. The end arrives later as MM_MCINOTIFY, which MYEVENTS handles.
  return platform::os().mciSendCommand(deviceId, platform::MCI_PLAY, platform::MCI_NOTIFY, &play);
}

std::uint32_t C_MCIPAUSE(platform::DeviceId deviceId) {
  TVX_ROUTINE("C_MCIPAUSE");
  return platform::os().mciSendCommand(deviceId, platform::MCI_PAUSE, 0, nullptr);
}

std::uint32_t C_MCIRESUME(platform::DeviceId deviceId) {
  TVX_ROUTINE("C_MCIRESUME");
  return platform::os().mciSendCommand(deviceId, platform::MCI_RESUME, 0, nullptr);
}

std::uint32_t C_MCICLOSE(platform::DeviceId deviceId) {
  TVX_ROUTINE("C_MCICLOSE");
  return platform::os().mciSendCommand(deviceId, platform::MCI_CLOSE, 0, nullptr);
}

std::uint32_t C_MCISEEK(platform::DeviceId deviceId, std::uint32_t ms) {
  TVX_ROUTINE("C_MCISEEK");
  platform::MciSeekParams seek{};
  seek.to = ms;
  return platform::os().mciSendCommand(deviceId, platform::MCI_SEEK, platform::MCI_TO, &seek);
}

}  // namespace sonvel
