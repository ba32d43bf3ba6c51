/*
 * Gives access to the per-process player state and start-up values, and sets the player state to
 * its initial values.
 */
#include "app/player_state.h"

#include "framework/services/shell.h"
#include "runtime/process.h"

namespace sonvel {

PlayerState& state() { return runtime::processLocal<PlayerState>(); }
StartupValues& startup() { return runtime::processLocal<StartupValues>(); }

void createState(const std::string& programFolder) {
  PlayerState& s = state();
  // Drops whatever an earlier call left; startup() is not touched.
  s = PlayerState{};
  auto os = platform::os().environment("OS");
  s.LWINNT = os.has_value() && *os == "Windows_NT";
  s.CINIFILE = programFolder + tvx::pathRules().separator() + "mru.ini";
}

}  // namespace sonvel
