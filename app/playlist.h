// The playlist: choosing files, measuring them, and keeping them in mru.ini between runs.
#pragma once

#include <string>
#include <vector>

namespace sonvel {

bool OPENFILES();
std::string GETMP3DURATION(const std::string& fileName);
void SAVEMRU();

// The Open dialog's way with a new list: the device closed, the list in the
// old one's place, item 1 current, stopped ("Stop").
void replaceList(std::vector<std::string> files, std::vector<std::string> lengths);

// The restore step of the start: the list, the lengths, the current item, the
// shuffle flag and the start folder from the settings file.
void restorePlaylist(std::string& startFolder);

// Measures the restored entries that came back without a length.
void measureUnmeasured();

}  // namespace sonvel
