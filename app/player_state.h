// The player's program-wide state: the eight values every routine of the player
// reads and writes, plus the start-up values that the init action takes over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sonvel {

struct PlayerState {
  platform::DeviceId NDEVICE = 0;      // open MCI device, 0 = none
  std::vector<std::string> AFILES;     // the playlist, full paths in play order
  std::vector<std::string> ADURATION;  // m'ss texts, parallel to AFILES
  std::int64_t NCURITEM = 1;           // 1-based current track
  std::string CCOMMAND = "STOP";       // "STOP", "PLAY", "PAUSE" or "PREVNEXT"
  bool LWINNT = false;
  std::string CINIFILE;
  bool LSHUFFLE = false;
};

// What MAIN prepares for the init action (it runs later, from the activation).
struct StartupValues {
  std::vector<std::string> arguments;
  std::string programFolder;
  std::string startFolder;
  // Entries of a restored list that came back without a stored length: the
  // init action measures them, once the main form exists.
  std::vector<std::size_t> unmeasured;
};

// Per process: the simulated platform runs several instances in one test process.
PlayerState& state();
StartupValues& startup();

// Creates the eight values with their initial ones (LWINNT from the environment,
// CINIFILE in the program folder).
void createState(const std::string& programFolder);

}  // namespace sonvel
