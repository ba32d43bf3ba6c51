#include "app/startup.h"

#include "app/file_names.h"
#include "app/playback.h"
#include "app/player_state.h"
#include "app/player_status.h"
#include "app/playlist.h"
#include "app/tray_menu.h"
#include "framework/core/forms.h"
#include "framework/core/registry.h"
#include "framework/errors/error_system.h"
#include "framework/services/shell.h"
#include "platform/constants.h"
#include "runtime/callchain.h"

namespace sonvel {
namespace {

using runtime::List;
using runtime::Value;

void defineMainForm() {
  tvx::DEFINEWINDOW({
      .name = "Form_1",
      .title = "Sonvel",
      .col = 0,
      .row = 0,
      .width = 0,
      .height = 0,
      .noMinimize = false,
      .noMaximize = false,
      .noSize = false,
      .noSysMenu = false,
      .noCaption = false,
      .minSize = List{Value(), Value()},
      .maxSize = List{Value(), Value()},
      // The action reads the start-up values as they stand when it runs.
      .initAction =
          [] {
            const StartupValues& start = startup();
            ONINIT(start.arguments, start.programFolder, start.startFolder);
          },
      .releaseAction = [] { SAVEMRU(); },
      .noShow = true,
      .topmost = false,
      .main = true,
      .child = false,
      .notifyIconName = "STOP",
      .notifyIconTooltip = "Stop (nothing to play)",
      .notifyClickAction = [] { PLAYFILES(); },
      .helpButton = false,
      .noAutoRelease = false,
      .mdi = false,
      .palette = false,
      .panel = false,
  });
  tvx::ENDWINDOW();
}

// The terminal hears why an argument did not join the list.
void reportSkipped(const std::string& argument, const std::string& path) {
  const PathKind kind = pathKind(path);
  const char* reason = kind == PathKind::Folder  ? "a folder"
                       : kind == PathKind::Other ? "not a file"
                                                 : "no such file";
  platform::os().consoleLine("sonvel: skipped " + argument + ": " + reason);
}

}  // namespace

void MAIN(const std::vector<std::string>& arguments) {
  TVX_ROUTINE("MAIN");
  StartupValues& start = startup();
  start = StartupValues{};
  start.programFolder = tvx::CFILEPATH(tvx::registry().ErrorLogFile);
  start.arguments = arguments;
  start.startFolder = tvx::C_GETSPECIALFOLDER(platform::CSIDL_PERSONAL);

  createState(start.programFolder);

  tvx::registry().MultipleInstances = false;
  if (!tvx::registry().MultipleInstances && tvx::registry().ExeAlreadyRunning) tvx::EXITPROCESS(0);

  tvx::LSHOWDETAILERROR(false);

  if (arguments.empty() && fileExists(state().CINIFILE)) restorePlaylist(start.startFolder);

  tvx::SETEVENTSFUNC("MYEVENTS");
  defineMainForm();
  tvx::ACTIVATEWINDOW(List{"Form_1"}, false);
}

void ONINIT(const std::vector<std::string>& arguments, const std::string& programFolder,
            std::string startFolder) {
  TVX_ROUTINE("ONINIT");
  PlayerState& s = state();
  platform::PathStyle style = tvx::pathRules().style;
  const std::string currentFolder = platform::os().currentFolder();
  const auto exists = [](const std::string& path) {
    return fileExists(tvx::GETSHORTPATHNAME(path));
  };
  for (const std::string& argument : arguments) {
    if (argument.empty()) continue;
    std::string name = commandLinePath(argument, programFolder, currentFolder, style, exists);
    if (!exists(name)) {
      reportSkipped(argument, name);
      continue;
    }
    startFolder = tvx::CFILEPATH(name);
    // Measured before either list grows: the measuring may show a box whose loop lets a
    // close from outside save the lists, and they must never be out of step.
    std::string length = GETMP3DURATION(name);
    s.AFILES.push_back(name);
    s.ADURATION.push_back(std::move(length));
  }
  // Lengths that a restore could not bring back need the main form's player control.
  measureUnmeasured();
  BUILDMENU();
  tvx::SETCURRENTFOLDER(startFolder);
  if (!state().AFILES.empty()) PLAYAUDIOFILE();
  publishStatus();
}

}  // namespace sonvel
