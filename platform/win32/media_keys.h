// The keyboard's media keys as global hot keys of the player's window, turned
// into the media commands (WM_APPCOMMAND) that the player takes from every source.
#pragma once

#include <optional>

#include "platform/win32/system.h"

namespace win32 {

// Registers the media keys for `window` (none: for no window), giving up those
// of the previous one. Keys that another program holds stay with it.
void holdMediaKeys(HWND window);

// The APPCOMMAND_* command of one of our hot keys, by its id.
std::optional<int> mediaCommandOfHotKey(WPARAM id);

}  // namespace win32
