/*
 * Maps media commands onto the playback routines that the tray and the menu use. The true result
 * means the command is one of the six, even when the present CCOMMAND leaves nothing to do;
 * MYEVENTS then answers 1.
 */
#include "app/media_commands.h"

#include "app/playback.h"
#include "app/player_state.h"
#include "platform/constants.h"

namespace sonvel {

int appCommandOf(platform::LParam lParam) {
  // A high word of 0x800E, for example, gives 0x00E, which is 14.
  return static_cast<int>(platform::hiWord(static_cast<std::uintptr_t>(lParam)) & 0x0FFF);
}

bool runMediaCommand(int command) {
  const std::string now = state().CCOMMAND;
  switch (command) {
    case platform::APPCOMMAND_MEDIA_PLAY_PAUSE:
      PLAYFILES();
      return true;
    case platform::APPCOMMAND_MEDIA_NEXTTRACK:
      PLAYCONTROL(1);
      return true;
    case platform::APPCOMMAND_MEDIA_PREVIOUSTRACK:
      PLAYCONTROL(-1);
      return true;
    case platform::APPCOMMAND_MEDIA_PLAY:
      // PLAYFILES toggles, so without this check a play command would pause a track that plays.
      if (now == "STOP" || now == "PAUSE") PLAYFILES();
      return true;
    case platform::APPCOMMAND_MEDIA_PAUSE:
      if (now == "PLAY") PLAYFILES();
      return true;
    case platform::APPCOMMAND_MEDIA_STOP:
      if (now != "STOP") {
        closeDevice();
        state().CCOMMAND = "STOP";
        showTray("STOP", "Stop");
      }
      return true;
    default:
      return false;
  }
}

}  // namespace sonvel
