// How loud the player plays: 0 to 100 of the files' own level, the same for
// every track, and kept in the settings file as [Options] Volume.
#pragma once

#include <optional>
#include <string>

namespace sonvel {

inline constexpr int kFullVolume = 100;
inline constexpr int kVolumeStep = 5;  // one notch of the wheel

int volume();
// Sets it, cut to 0..100, and hands it to the media output.
void setVolume(int percent);

// A stored value: a whole number from 0 to 100; anything else is none.
std::optional<int> storedVolume(const std::string& text);
// At start, whatever else is restored: the settings file's value, or full.
void restoreVolume(const std::string& iniFile);
// Inside the save of the settings: the key is written when the volume is not
// full or the file held it, so that files of a player never turned down stay
// as they were.
void saveVolume();

// A turn of the wheel over the tray icon (in 1/120 of a notch, away from the
// user positive): a step of 5 % a notch, a host's finer steps counting as a
// notch each, and the tooltip says the new volume ("Volume 45 %") for a while.
void turnVolume(int wheelDelta);
std::string volumeText(int percent);

}  // namespace sonvel
