/*
 * Derives a status from the player state and passes it to the platform when it has changed.
 * MYEVENTS calls publishStatus after each message it handles, so the comparison with the last
 * status sent keeps messages that change nothing from reaching the platform.
 */
#include "app/player_status.h"

#include <charconv>

#include "app/track_label.h"
#include "app/volume.h"
#include "framework/core/registry.h"
#include "framework/services/shell.h"
#include "runtime/process.h"

namespace sonvel {
namespace {

// `any` is false until the first status is sent, so that one goes out even if it equals a default
// status.
struct Published {
  bool any = false;
  platform::PlayerStatus last;
  std::uint32_t seeks = 0;
};

// The number must fill the whole text: "07" is 7, while "7 " and "" fail. A minus sign passes, so
// callers check the range.
bool wholeNumber(std::string_view text, std::int64_t& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

// seekCurrentTrack ignores a seek when this gives 0, so a text that cannot be read also makes its
// track unseekable.
std::int64_t lengthMilliseconds(const std::string& lengthText) {
  std::size_t apostrophe = lengthText.find('\'');
  if (apostrophe == std::string::npos) return 0;
  std::int64_t minutes = 0, seconds = 0;
  std::string_view text(lengthText);
  if (!wholeNumber(text.substr(0, apostrophe), minutes) ||
      !wholeNumber(text.substr(apostrophe + 1), seconds) || minutes < 0 || seconds < 0) {
    return 0;
  }
  // "3'07" gives (3 * 60 + 7) * 1000 = 187000. Seconds above 59 are accepted: "0'75" gives 75000.
  return (minutes * 60 + seconds) * 1000;
}

platform::PlayerStatus statusOf(const PlayerState& s, platform::PathStyle style) {
  using State = platform::PlayerStatus::State;
  platform::PlayerStatus status;
  status.hasList = !s.AFILES.empty();
  status.state = s.CCOMMAND == "PAUSE"  ? State::Paused
                 : s.CCOMMAND == "STOP" ? State::Stopped
                                        : State::Playing;
  // Exactly when each media command acts (see media_commands.cpp).
  status.canPlay = s.CCOMMAND == "STOP" || s.CCOMMAND == "PAUSE";
  // During "PREVNEXT" both canPlay and canPause are false, though the state reads as playing.
  status.canPause = s.CCOMMAND == "PLAY";
  status.canStop = s.CCOMMAND != "STOP";
  status.canGoNext = status.canGoPrevious = status.hasList && s.CCOMMAND != "STOP";
  if (s.NCURITEM >= 1 && static_cast<std::size_t>(s.NCURITEM) <= s.AFILES.size()) {
    std::size_t i = static_cast<std::size_t>(s.NCURITEM - 1);
    // A missing length becomes an empty text, which leaves lengthMs at 0.
    const std::string length = i < s.ADURATION.size() ? s.ADURATION[i] : std::string();
    status.path = s.AFILES[i];
    status.label = trackLabel(s.AFILES[i], length, style);
    status.lengthMs = lengthMilliseconds(length);
  }
  status.device = s.NDEVICE;
  status.volume = volume();
  return status;
}

void publishStatus() {
  platform::PlayerStatus status = statusOf(state(), tvx::pathRules().style);
  status.window = tvx::registry().MainWindowHandle;
  Published& published = runtime::processLocal<Published>();
  // A seek alters no other field set here; the count lets the status differ all the same.
  status.seeks = published.seeks;
  if (published.any && published.last == status) return;
  published.any = true;
  published.last = status;
  platform::os().playerStatus(status);
}

void countSeek() { ++runtime::processLocal<Published>().seeks; }

}  // namespace sonvel
