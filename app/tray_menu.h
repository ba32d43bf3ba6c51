// The tray menu, rebuilt from the playlist whenever the list or the track changes.
#pragma once

namespace sonvel {

void BUILDMENU();

// The actions of the fixed entries.
void exitPlayer();
void showAboutBox();
void openMailLink();
void toggleShuffle();
void openAndPlay();

}  // namespace sonvel
