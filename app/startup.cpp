#include "app/startup.h"

#include "app/command_line.h"
#include "app/file_names.h"
#include "app/list_building.h"
#include "app/list_sources.h"
#include "app/main_form.h"
#include "app/playback.h"
#include "app/player_state.h"
#include "app/player_status.h"
#include "app/playlist.h"
#include "app/running_copy.h"
#include "app/tray_menu.h"
#include "app/volume.h"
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
      .name = kMainForm,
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
            StartupValues& start = startup();
            // Taken, not copied: a long list's names are not kept twice for the program's life.
            const std::vector<std::string> arguments = std::move(start.arguments);
            start.arguments.clear();
            ONINIT(arguments, start.programFolder, start.startFolder);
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

}  // namespace

void MAIN(const std::vector<std::string>& arguments) {
  TVX_ROUTINE("MAIN");
  StartupValues& start = startup();
  start = StartupValues{};
  start.programFolder = tvx::CFILEPATH(tvx::registry().ErrorLogFile);
  CommandLine line = readCommandLine(arguments);
  if (line.help) {
    showUsage();
    tvx::EXITPROCESS(0);
  }
  start.startFolder = tvx::C_GETSPECIALFOLDER(platform::CSIDL_PERSONAL);

  createState(start.programFolder);

  tvx::registry().MultipleInstances = false;
  if (!tvx::registry().MultipleInstances && tvx::registry().ExeAlreadyRunning) {
    // The copy that runs takes what this one was given.
    handToRunningCopy(line, start.programFolder);
    tvx::EXITPROCESS(0);
  }

  tvx::LSHOWDETAILERROR(false);

  if (fileExists(state().CINIFILE)) restoreVolume(state().CINIFILE);
  if (line.names.empty() && fileExists(state().CINIFILE)) restorePlaylist(start.startFolder);
  // The init action takes the names: a long list is never copied.
  start.arguments = std::move(line.names);

  tvx::SETEVENTSFUNC("MYEVENTS");
  defineMainForm();
  tvx::ACTIVATEWINDOW(List{kMainForm}, false);
}

void ONINIT(const std::vector<std::string>& arguments, const std::string& programFolder,
            std::string startFolder) {
  TVX_ROUTINE("ONINIT");
  // The desktop learns the main window early: files handed over can come in
  // while a long list is built.
  publishStatus();
  ListSources sources(tvx::pathRules().style);
  const std::string currentFolder = platform::os().currentFolder();
  {
    // Each is asked about next: what it is and, for a file, how long it plays.
    // The names go before the list is measured, which can use their memory.
    std::vector<std::string> named = sources.namesAhead(arguments, programFolder, currentFolder);
    platform::os().lookAhead(named, true);
    sources.reserve(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      sources.addArgument(arguments[i], programFolder, currentFolder, std::move(named[i]));
    }
  }
  std::vector<std::string> files = sources.take();
  if (!files.empty()) startFolder = tvx::CFILEPATH(files.back());
  // Both lists grow at once: the measuring may show a box whose loop lets a
  // close from outside save them, and they must never be out of step.
  if (auto lengths = measuredLengths(files)) {
    PlayerState& s = state();
    s.AFILES.insert(s.AFILES.end(), std::make_move_iterator(files.begin()),
                    std::make_move_iterator(files.end()));
    s.ADURATION.insert(s.ADURATION.end(), lengths->begin(), lengths->end());
  } else {
    // A list chosen in the Open dialog meanwhile took the place of this one.
    startListed();
    publishStatus();
    return;
  }
  // Lengths that a restore could not bring back need the main form's player control.
  measureUnmeasured();
  BUILDMENU();
  tvx::SETCURRENTFOLDER(startFolder);
  if (!state().AFILES.empty()) PLAYAUDIOFILE();
  startListed();
  publishStatus();
}

}  // namespace sonvel
