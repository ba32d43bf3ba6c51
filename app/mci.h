// The MCI commands the player sends; results are MCI error codes (0 = success).
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "runtime/value.h"

namespace sonvel {

// Opens the file by element name; the device follows the file's extension, the
// type name selects nothing. `deviceId` gets the new device, 0 on failure.
std::uint32_t C_MCIOPEN(const std::string& deviceType, const runtime::Value& fileName,
                        platform::DeviceId& deviceId);
// Plays from the current position and notifies `callbackWindow` at the end.
std::uint32_t C_MCIPLAY(platform::DeviceId deviceId, platform::Window callbackWindow);
std::uint32_t C_MCIPAUSE(platform::DeviceId deviceId);
std::uint32_t C_MCIRESUME(platform::DeviceId deviceId);
std::uint32_t C_MCICLOSE(platform::DeviceId deviceId);
// Moves to `ms` from the start; the device stops there until the next play.
std::uint32_t C_MCISEEK(platform::DeviceId deviceId, std::uint32_t ms);

}  // namespace sonvel
