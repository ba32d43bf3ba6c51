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

}  // namespace portable
