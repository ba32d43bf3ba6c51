// Media keys and the desktop's media controls: WM_APPCOMMAND to the main window,
// run through the same routines as the tray click and the menu.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace sonvel {

// The command carried in WM_APPCOMMAND's lParam (its high word without the device bits).
int appCommandOf(platform::LParam lParam);

// Runs one of the six media commands; false for any other command, which the
// system may then hand on (volume keys and the like).
// play-pause: the tray click. next, previous: the menu's. play, pause: the tray
// click, only when it would start or resume, or pause. stop: what the end of the
// list does, so that a later play starts the current track from its beginning.
bool runMediaCommand(int command);

}  // namespace sonvel
