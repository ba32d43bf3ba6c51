#include "app/volume.h"

#include <algorithm>
#include <charconv>

#include "app/passing_tip.h"
#include "framework/services/ini.h"
#include "platform/platform.h"
#include "runtime/process.h"

namespace sonvel {
namespace {

struct Volume {
  int percent = kFullVolume;
  bool stored = false;  // the settings file held the key at start
};

Volume& current() { return runtime::processLocal<Volume>(); }

}  // namespace

int volume() { return current().percent; }

void setVolume(int percent) {
  current().percent = std::clamp(percent, 0, kFullVolume);
  platform::os().setMediaVolume(current().percent);
}

std::optional<int> storedVolume(const std::string& text) {
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
      text.front() == '-' || value > kFullVolume)
    return std::nullopt;
  return value;
}

void restoreVolume(const std::string& iniFile) {
  // A profile read of its own: a run with files named on the command line
  // restores nothing else, yet plays as loud as the last one did.
  const std::string text = platform::os().profileString("Options", "Volume", "\x01", iniFile);
  current().stored = text != "\x01";
  setVolume(storedVolume(text).value_or(kFullVolume));
}

void turnVolume(int wheelDelta) {
  if (wheelDelta == 0) return;
  int notches = wheelDelta / 120;
  if (notches == 0) notches = wheelDelta > 0 ? 1 : -1;
  setVolume(volume() + notches * kVolumeStep);
  showPassingTip(volumeText(volume()));
}

std::string volumeText(int percent) { return "Volume " + std::to_string(percent) + " %"; }

void saveVolume() {
  if (current().percent != kFullVolume || current().stored)
    tvx::SETINI("Options", "Volume", static_cast<std::int64_t>(current().percent));
}

}  // namespace sonvel
