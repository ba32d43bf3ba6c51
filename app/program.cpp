/*
 * Connects the error system, the event routine and the tray icon's loader and wheel handler before
 * MAIN runs, since MAIN may end the process without returning.
 */
#include "app/program.h"

#include "app/icons.h"
#include "app/playback.h"
#include "app/startup.h"
#include "app/volume.h"
#include "framework/errors/error_system.h"
#include "framework/tray/tray_icon.h"

namespace sonvel {

void startProgram(const std::vector<std::string>& arguments) {
  tvx::ERRORSYS();
  registerEventRoutine();
  tvx::setTrayIconLoader(LOADTRAYICON);
  tvx::setTrayWheelHandler([](platform::Window, int delta) { turnVolume(delta); });
  MAIN(arguments);
}

}  // namespace sonvel
