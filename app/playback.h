// The command state machine: tray click, track start, previous/next, playlist
// entries and the end-of-track notification.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace sonvel {

void PLAYFILES();
void PLAYAUDIOFILE();
void PLAYCONTROL(std::int64_t step);
void PLAYTHISFILE();
platform::LResult MYEVENTS(platform::Window window, std::uint32_t message, platform::WParam wParam,
                           platform::LParam lParam);

// Closes the open device, if any, and forgets it.
void closeDevice();

// The tray picture, and with it the tooltip when one is given.
void showTray(const char* iconName);
void showTray(const char* iconName, const std::string& tooltip);

// Registers MYEVENTS by name, so that SETEVENTSFUNC("MYEVENTS") finds it.
void registerEventRoutine();

}  // namespace sonvel
