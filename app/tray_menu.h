// The tray menu, rebuilt from the playlist whenever the list or the track changes.
#pragma once

namespace sonvel {

void BUILDMENU();

// Whether BUILDMENU has made the tray menu yet.
bool trayMenuBuilt();

// The actions of the fixed entries.
void exitPlayer();
void showAboutBox();
void openMailLink();
void toggleShuffle();
void openAndPlay();

}  // namespace sonvel
