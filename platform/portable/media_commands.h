// Media commands (media keys, the desktop's media controls) reach the player the
// same way on every system: WM_APPCOMMAND posted to the window the player named
// in its status, with the command in the high word of lParam.
#pragma once

#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace portable {

// "play-pause", "next", "previous", "stop", "play" or "pause" as its APPCOMMAND_* value.
std::optional<int> mediaCommandNamed(std::string_view name);
// The MPRIS player method of that name (PlayPause, Next, Previous, Stop, Play, Pause).
std::optional<int> mediaCommandForMethod(std::string_view method);

// lParam of WM_APPCOMMAND: the command in the high word, no device or key bits.
platform::LParam appCommandLParam(int command);

// Posts the command to the status's window; false when the status names none.
bool postMediaCommand(platform::Platform& os, const platform::PlayerStatus& status, int command);

// What the desktop's media controls set besides the commands, posted to the
// same window: the volume (wParam, 0 to 100), and the place in the current
// track to go on from (wParam, in ms; at or past its end, the track ends).
// Numbers in the program's own range above WM_APP.
inline constexpr std::uint32_t kSetVolumeMessage = 0x8100;
inline constexpr std::uint32_t kSeekMessage = 0x8101;

}  // namespace portable
