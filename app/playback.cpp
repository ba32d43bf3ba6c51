#include "app/playback.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "app/list_building.h"
#include "app/main_form.h"
#include "app/mci.h"
#include "app/media_commands.h"
#include "app/passing_tip.h"
#include "app/player_state.h"
#include "app/player_status.h"
#include "app/playlist.h"
#include "app/running_copy.h"
#include "app/track_label.h"
#include "app/tray_menu.h"
#include "app/volume.h"
#include "framework/core/events.h"
#include "framework/core/forms.h"
#include "framework/core/registry.h"
#include "framework/services/shell.h"
#include "framework/tray/properties.h"
#include "platform/constants.h"
#include "platform/portable/media_commands.h"
#include "runtime/callchain.h"
#include "runtime/process.h"
#include "runtime/routines.h"

namespace sonvel {
namespace {

// A start that fails skips on to the next track, and that start may fail again.
// The chain of skips ends once every entry has failed once (shuffle may draw an
// entry again, so it also ends after four failures per entry); then nothing can
// be started. A chain that a track's own end began stops at the end of the list
// instead of wrapping, so that a list whose other entries all fail does not
// replay its one good track for ever.
struct SkipChain {
  int depth = 0;
  std::set<std::int64_t> failed;
  std::size_t failures = 0;
  bool afterTrackEnd = false;      // of the chain that runs
  bool nextAfterTrackEnd = false;  // for the chain the next start begins
  bool skipping = false;           // the step that follows is a skip, not the user's
};

SkipChain& skipChain() { return runtime::processLocal<SkipChain>(); }

class ChainScope {
 public:
  ChainScope() {
    SkipChain& chain = skipChain();
    if (chain.depth++ == 0) chain.afterTrackEnd = std::exchange(chain.nextAfterTrackEnd, false);
  }
  ~ChainScope() {
    SkipChain& chain = skipChain();
    if (--chain.depth == 0) {
      chain.failed.clear();
      chain.failures = 0;
      chain.afterTrackEnd = false;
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

void showTray(const char* iconName) { tvx::SETPROPERTY(kMainForm, "NotifyIcon", iconName); }

void showTray(const char* iconName, const std::string& tooltip) {
  showTray(iconName);
  showTooltip(tooltip);
}

namespace {

// Nothing could be started: nothing stays open, and the tray says so.
void nothingToPlay() {
  closeDevice();
  state().CCOMMAND = "STOP";
  showTray("STOP", "Stop (nothing to play)");
}

void endOfList() {
  closeDevice();
  state().CCOMMAND = "STOP";
  showTray("STOP", "Stop");
}

}  // namespace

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
  SkipChain& chain = skipChain();
  if (s.AFILES.size() < 2 || !chainMayGoOn()) return nothingToPlay();
  if (chain.afterTrackEnd && !s.LSHUFFLE && s.NCURITEM >= listLength()) return endOfList();
  // Skip on; a device that opened but did not play stays open until the skip closes it.
  chain.skipping = true;
  PLAYCONTROL(1);
}

void PLAYCONTROL(std::int64_t step) {
  TVX_ROUTINE("PLAYCONTROL");
  PlayerState& s = state();
  // A skip goes on in every state; the user's previous and next do nothing while stopped.
  const bool skipping = std::exchange(skipChain().skipping, false);
  if (s.AFILES.empty() || (s.CCOMMAND == "STOP" && !skipping)) return;
  if (s.LSHUFFLE) {
    drawShuffledItem();
  } else if (step > 0) {
    s.NCURITEM = s.NCURITEM < listLength() ? s.NCURITEM + 1 : 1;
  } else {
    s.NCURITEM = s.NCURITEM > 1 ? s.NCURITEM - 1 : listLength();
  }
  closeDevice();
  BUILDMENU();
  // The start leaves "PLAY" when a track plays and "STOP" when none could.
  PLAYAUDIOFILE();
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
    // While the first list is still being built, its tooltip says so.
    if (s.AFILES.empty() && buildingList()) return;
    if (s.AFILES.empty()) OPENFILES();
    if (!state().AFILES.empty()) {
      if (!state().LWINNT) tvx::PROCESSMESSAGES();
      PLAYAUDIOFILE();
    }
  }
}

namespace {

// The end of the track that plays now: its own device tells it, having played
// to its end or having failed on the way. A notification of a device that was
// closed or replaced, or of a play cut short by another command, is no end.
bool endOfCurrentTrack(platform::WParam code, platform::LParam device) {
  const PlayerState& s = state();
  if (s.NDEVICE == 0 || device != static_cast<platform::LParam>(s.NDEVICE)) return false;
  return code == platform::MCI_NOTIFY_SUCCESSFUL || code == platform::MCI_NOTIFY_FAILURE;
}

void trackEnded() {
  PlayerState& s = state();
  if (s.CCOMMAND != "PLAY" && s.CCOMMAND != "PAUSE") return;
  if (!s.LSHUFFLE && s.NCURITEM >= listLength()) return endOfList();
  if (s.LSHUFFLE) {
    drawShuffledItem();
  } else {
    ++s.NCURITEM;
  }
  closeDevice();
  if (s.LWINNT) s.CCOMMAND = "PREVNEXT";
  BUILDMENU();
  skipChain().nextAfterTrackEnd = true;
  PLAYAUDIOFILE();
}

// The track goes on from `ms` in the state it was in; at or past its end it
// ends as its end would.
void seekCurrentTrack(std::int64_t ms) {
  PlayerState& s = state();
  if (s.NDEVICE == 0 || !currentItemValid() || s.CCOMMAND == "STOP") return;
  const std::int64_t length =
      lengthMilliseconds(s.ADURATION[static_cast<std::size_t>(s.NCURITEM - 1)]);
  if (length <= 0) return;
  if (ms >= length) {
    if (s.CCOMMAND == "PREVNEXT") s.CCOMMAND = "PLAY";
    return trackEnded();
  }
  const bool paused = s.CCOMMAND == "PAUSE";
  if (C_MCISEEK(s.NDEVICE, static_cast<std::uint32_t>(std::max<std::int64_t>(ms, 0))) != 0) return;
  // The seek stopped the device: it plays on from there, or waits there while paused.
  if (C_MCIPLAY(s.NDEVICE, tvx::registry().MainWindowHandle) != 0) return;
  if (paused) C_MCIPAUSE(s.NDEVICE);
  countSeek();
}

// 0 everywhere but for a media command it ran, which the system must not hand on.
platform::LResult handleMessage(platform::Window window, std::uint32_t message,
                                platform::WParam wParam, platform::LParam lParam) {
  if (message == platform::MM_MCINOTIFY) {
    if (endOfCurrentTrack(wParam, lParam)) trackEnded();
    return 0;
  }
  if (message == platform::WM_MENUSELECT) return 0;
  if (message == platform::WM_COPYDATA) return takeHandedFiles(lParam);
  if (message == kHandedListMessage) {
    makeHandedLists();
    return 0;
  }
  if (message == platform::WM_APPCOMMAND && runMediaCommand(appCommandOf(lParam))) return 1;
  if (message == portable::kSetVolumeMessage) {
    setVolume(static_cast<int>(std::min<platform::WParam>(wParam, kFullVolume)));
    return 0;
  }
  if (message == platform::WM_TIMER && wParam == kPassingTipTimer) {
    passingTipEnded();
    return 0;
  }
  if (message == portable::kSeekMessage) {
    seekCurrentTrack(static_cast<std::int64_t>(wParam));
    return 0;
  }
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
