// The wheel over the tray icon turns the volume by 5 % a notch, within 0 and
// 100; the tooltip says the new volume for a second and a half, then the track
// label again (or what took its place meanwhile).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/program.h"
#include "platform/constants.h"
#include "platform/sim/media_file.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class VolumeWheel : public testing::Test {
 protected:
  VolumeWheel() {
    fs::create_directories(folder_ / "prog");
    sim::writeMediaFile((folder_ / "One.mp3").string(), 60000);
    sim::writeMediaFile((folder_ / "Two.mp3").string(), 60000);
    platform::install(&sim_);
    id_ = sim_.start({(folder_ / "prog" / "sonvel").string(),
                      {(folder_ / "One.mp3").string(), (folder_ / "Two.mp3").string()},
                      {},
                      {}},
                     sonvel::startProgram);
    window_ = sim_.lastPlayerStatus().value().window;
  }
  ~VolumeWheel() override {
    sim_.drop(id_);
    platform::install(nullptr);
  }
  void wheel(int delta) {
    const auto distance = static_cast<std::uint16_t>(static_cast<std::int16_t>(delta));
    sim_.postMessage(window_, platform::WM_TRAYNOTIFY, 0,
                     static_cast<platform::LParam>((static_cast<std::uint32_t>(distance) << 16) |
                                                   platform::WM_MOUSEWHEEL));
    sim_.settle();
  }
  int volume() { return sim_.lastPlayerStatus().value().volume; }
  std::string tip() { return sim_.trayIcon(window_).value().tip; }

  testing_support::ScratchFolder scratch_{"sonvel-wheel"};
  const fs::path& folder_ = scratch_.path();
  sim::SimPlatform sim_;
  sim::ProcessId id_ = 0;
  platform::Window window_;
};

TEST_F(VolumeWheel, NotchesStepTheVolumeAndTheTooltipSaysSoForAWhile) {
  ASSERT_EQ(tip(), "One (1'00)");
  const struct {
    int delta;
    int volume;
  } turns[] = {
      {-120, 95},     {-360, 80},  {-1, 75},  // a host's fine step is a notch
      {120, 80},      {2400, 100},            // never above full
      {-120 * 30, 0}, {-120, 0},              // nor below silence
      {240, 10},
  };
  for (const auto& turn : turns) {
    wheel(turn.delta);
    EXPECT_EQ(volume(), turn.volume) << turn.delta;
    EXPECT_EQ(tip(), "Volume " + std::to_string(turn.volume) + " %") << turn.delta;
  }
  sim_.advanceClock(1400);
  EXPECT_EQ(tip(), "Volume 10 %");
  wheel(120);  // a turn meanwhile shows it anew, for as long again
  sim_.advanceClock(1400);
  EXPECT_EQ(tip(), "Volume 15 %");
  sim_.advanceClock(200);
  EXPECT_EQ(tip(), "One (1'00)");

  // The track changes under the tooltip: its label comes back, not the old one.
  wheel(-120);
  ASSERT_TRUE(sim_.endPlayingTrack());
  EXPECT_EQ(tip(), "Volume 10 %");
  sim_.advanceClock(1500);
  EXPECT_EQ(tip(), "Two (1'00)");
  EXPECT_EQ(volume(), 10);
}

}  // namespace
