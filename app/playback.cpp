#include "app/playback.h"

#include <set>
#include <string>

#include "app/mci.h"
#include "app/media_commands.h"
#include "app/player_state.h"
#include "app/player_status.h"
#include "app/playlist.h"
#include "app/track_label.h"
#include "app/tray_menu.h"
#include "framework/core/events.h"
#include "framework/core/forms.h"
#include "framework/core/registry.h"
#include "framework/services/shell.h"
#include "framework/tray/properties.h"
#include "platform/constants.h"
#include "runtime/callchain.h"
#include "runtime/process.h"
#include "runtime/routines.h"

namespace sonvel {
namespace {

// A start that fails skips on to the next track, and that start may fail again.
// The chain of skips ends once every entry has failed once (shuffle may draw an
// entry again, so it also ends after four failures per entry), leaving what a
// single failed start leaves.
struct SkipChain {
  int depth = 0;
  std::set<std::int64_t> failed;
  std::size_t failures = 0;
};

SkipChain& skipChain() { return runtime::processLocal<SkipChain>(); }

class ChainScope {
 public:
  ChainScope() { ++skipChain().depth; }
  ~ChainScope() {
    SkipChain& chain = skipChain();
    if (--chain.depth == 0) {
      chain.failed.clear();
      chain.failures = 0;
    }
  }
  ChainScope(const ChainScope&) = delete;
  ChainScope& operator=(const ChainScope&) = delete;
};

// Records the failed start of the current item; true while the chain may go on.
bool chainMayGoOn() {
  PlayerState& s = state();
  SkipChain& chain = skipChain();
  chain.failed.insert(s.NCURITEM);
  ++chain.failures;
  std::size_t entries = s.AFILES.size();
  return chain.failed.size() < entries && chain.failures < 4 * entries;
}

std::int64_t listLength() { return static_cast<std::int64_t>(state().AFILES.size()); }

// One draw of the shuffle: never below 1, and one redraw when it repeats the current item.
void drawShuffledItem() {
  PlayerState& s = state();
  std::int64_t previous = s.NCURITEM;
  s.NCURITEM = std::max<std::int64_t>(1, tvx::RANDOM(listLength()));
  if (s.NCURITEM == previous) s.NCURITEM = std::max<std::int64_t>(1, tvx::RANDOM(listLength()));
}

// The number at the start of a text, as the runtime reads one ("12abc" is 12, "x" is 0).
std::int64_t numericValue(const std::string& text) {
  std::size_t at = text.find_first_not_of(' ');
  std::int64_t value = 0;
  for (; at != std::string::npos && at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (value > 1'000'000'000) return value;  // far beyond any playlist
    value = value * 10 + (text[at] - '0');
  }
  return value;
}

bool currentItemValid() {
  const PlayerState& s = state();
  return s.NCURITEM >= 1 && s.NCURITEM <= listLength();
}

}  // namespace

void closeDevice() {
  PlayerState& s = state();
  if (s.NDEVICE != 0) {
    C_MCICLOSE(s.NDEVICE);
    s.NDEVICE = 0;
  }
}

void showTray(const char* iconName) { tvx::SETPROPERTY("Form_1", "NotifyIcon", iconName); }

void showTray(const char* iconName, const std::string& tooltip) {
  showTray(iconName);
  tvx::SETPROPERTY("Form_1", "NotifyTooltip", tooltip);
}

void PLAYAUDIOFILE() {
  TVX_ROUTINE("PLAYAUDIOFILE");
  ChainScope scope;
  PlayerState& s = state();
  if (s.LWINNT && (s.CCOMMAND == "STOP" || s.CCOMMAND == "PREVNEXT")) tvx::PROCESSMESSAGES();
  // The queue may have changed the list; a start needs an entry to start.
  if (!currentItemValid()) return;

  // A device whose play failed is still open; a new open would lose it for good.
  closeDevice();
  const std::string file = s.AFILES[static_cast<std::size_t>(s.NCURITEM - 1)];
  if (C_MCIOPEN("WaveAudio", file, s.NDEVICE) == 0) {
    if (C_MCIPLAY(s.NDEVICE, tvx::registry().MainWindowHandle) == 0) {
      s.CCOMMAND = "PLAY";
      showTray("MAIN", trackLabel(file, s.ADURATION[static_cast<std::size_t>(s.NCURITEM - 1)]));
      return;
    }
  }
  // Skip on; a device that opened but did not play stays open until the skip closes it.
  if (s.AFILES.size() > 1 && chainMayGoOn()) PLAYCONTROL(1);
}

void PLAYCONTROL(std::int64_t step) {
  TVX_ROUTINE("PLAYCONTROL");
  PlayerState& s = state();
  if (s.AFILES.empty() || s.CCOMMAND == "STOP") return;
  if (s.LSHUFFLE) {
    drawShuffledItem();
  } else if (step > 0) {
    s.NCURITEM = s.NCURITEM < listLength() ? s.NCURITEM + 1 : 1;
  } else {
    s.NCURITEM = s.NCURITEM > 1 ? s.NCURITEM - 1 : listLength();
  }
  closeDevice();
  BUILDMENU();
  PLAYAUDIOFILE();
  state().CCOMMAND = "PREVNEXT";
}

void PLAYTHISFILE() {
  TVX_ROUTINE("PLAYTHISFILE");
  const tvx::EventInfo& event = tvx::registry().Event;
  std::string name = tvx::GETPROPERTY(event.EventFormName, event.EventControlName, "Name").text();
  std::size_t underscore = name.find('_');
  std::int64_t item =
      underscore == std::string::npos ? 0 : numericValue(name.substr(underscore + 1));
  PlayerState& s = state();
  // Only entries of the list that is loaded now can be started.
  if (item < 1 || item > listLength()) return;
  s.NCURITEM = item;
  closeDevice();
  BUILDMENU();
  PLAYAUDIOFILE();
  state().CCOMMAND = "PREVNEXT";
}

void PLAYFILES() {
  TVX_ROUTINE("PLAYFILES");
  PlayerState& s = state();
  if (s.CCOMMAND == "PAUSE") {
    C_MCIRESUME(s.NDEVICE);
    s.CCOMMAND = "PLAY";
    showTray("MAIN");
  } else if (s.CCOMMAND == "PLAY") {
    C_MCIPAUSE(s.NDEVICE);
    s.CCOMMAND = "PAUSE";
    showTray("PAUSE");
  } else if (s.CCOMMAND == "STOP") {
    if (s.AFILES.empty()) OPENFILES();
    if (!state().AFILES.empty()) {
      if (!state().LWINNT) tvx::PROCESSMESSAGES();
      PLAYAUDIOFILE();
    }
  }
}

namespace {

// 0 everywhere but for a media command it ran, which the system must not hand on.
platform::LResult handleMessage(platform::Window window, std::uint32_t message,
                                platform::WParam wParam, platform::LParam lParam) {
  if (message == platform::MM_MCINOTIFY) {
    PlayerState& s = state();
    if (s.CCOMMAND == "PREVNEXT") {
      s.CCOMMAND = "PLAY";
    } else if (s.CCOMMAND == "PLAY" || s.CCOMMAND == "PAUSE") {
      bool lastItem = s.NCURITEM >= listLength();
      if (s.LSHUFFLE || !lastItem) {
        if (s.LSHUFFLE) {
          drawShuffledItem();
        } else {
          ++s.NCURITEM;
        }
        closeDevice();
        if (s.LWINNT) s.CCOMMAND = "PREVNEXT";
        BUILDMENU();
        PLAYAUDIOFILE();
      } else {
        closeDevice();
        s.CCOMMAND = "STOP";
        showTray("STOP", "Stop");
      }
    }
    return 0;
  }
  if (message == platform::WM_MENUSELECT) return 0;
  if (message == platform::WM_APPCOMMAND && runMediaCommand(appCommandOf(lParam))) return 1;
  tvx::EVENTS(window, message, wParam, lParam);
  return 0;
}

}  // namespace

platform::LResult MYEVENTS(platform::Window window, std::uint32_t message, platform::WParam wParam,
                           platform::LParam lParam) {
  TVX_ROUTINE("MYEVENTS");
  const platform::LResult result = handleMessage(window, message, wParam, lParam);
  // Every change of what the player shows comes from a message of the main window.
  publishStatus();
  return result;
}

void registerEventRoutine() {
  runtime::registerRoutine("MYEVENTS", [](const runtime::Args& args) -> runtime::Value {
    auto at = [&args](std::size_t i) { return i < args.size() ? args[i].whole() : 0; };
    return MYEVENTS(platform::Window(static_cast<std::uintptr_t>(at(0))),
                    static_cast<std::uint32_t>(at(1)), static_cast<platform::WParam>(at(2)),
                    static_cast<platform::LParam>(at(3)));
  });
}

}  // namespace sonvel
