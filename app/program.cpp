#include "app/program.h"

#include "app/icons.h"
#include "app/playback.h"
#include "app/startup.h"
#include "framework/errors/error_system.h"
#include "framework/tray/tray_icon.h"

namespace sonvel {

void startProgram(const std::vector<std::string>& arguments) {
  tvx::ERRORSYS();
  registerEventRoutine();
  tvx::setTrayIconLoader(LOADTRAYICON);
  MAIN(arguments);
}

}  // namespace sonvel
