// The player's answer to WM_APPCOMMAND: TRUE for the media commands it takes, so
// the system hands them to no other program; 0 for the rest, which the default
// processing may pass on (volume keys and the like).
#include "platform/portable/media_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/program.h"
#include "platform/constants.h"
#include "platform/sim/media_file.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

platform::LParam lParamOf(std::uint32_t command, std::uint32_t deviceBits = 0) {
  return static_cast<platform::LParam>((command | deviceBits) << 16);
}

TEST(MediaCommandAnswer, TrueForTheSixCommandsWhateverTheDeviceElseZero) {
  const testing_support::ScratchFolder scratch("sonvel-media-commands");
  const fs::path& folder = scratch.path();
  fs::create_directories(folder / "prog");
  sim::writeMediaFile((folder / "One.mp3").string(), 3000);
  sim::SimPlatform sim;
  platform::install(&sim);
  const auto id =
      sim.start({(folder / "prog" / "sonvel").string(), {(folder / "One.mp3").string()}, {}, {}},
                sonvel::startProgram);
  ASSERT_TRUE(sim.running(id));
  const platform::Window main = sim.lastPlayerStatus().value().window;
  ASSERT_TRUE(sim.isWindow(main));

  constexpr std::uint32_t kMouse = 0x8000;  // FAPPCOMMAND_MOUSE
  const std::pair<platform::LParam, platform::LResult> cases[] = {
      {lParamOf(platform::APPCOMMAND_MEDIA_PLAY), 1},
      {lParamOf(platform::APPCOMMAND_MEDIA_PAUSE), 1},
      {lParamOf(platform::APPCOMMAND_MEDIA_PLAY_PAUSE, kMouse), 1},
      {lParamOf(platform::APPCOMMAND_MEDIA_NEXTTRACK), 1},
      {lParamOf(platform::APPCOMMAND_MEDIA_PREVIOUSTRACK), 1},
      {lParamOf(platform::APPCOMMAND_MEDIA_STOP), 1},
      {lParamOf(10), 0},  // APPCOMMAND_VOLUME_UP
      {lParamOf(8), 0},   // APPCOMMAND_VOLUME_MUTE
      {0, 0},
  };
  for (const auto& [lParam, answer] : cases) {
    EXPECT_EQ(sim.sendMessage(main, platform::WM_APPCOMMAND, main.value, lParam), answer)
        << std::hex << lParam;
    sim.settle();
    EXPECT_TRUE(sim.running(id));
  }
  sim.drop(id);
  platform::install(nullptr);
}

// A seek within the track keeps it; one at or past its end ends it as its end
// would: the next track starts, and after the last one the player stops.
TEST(MediaSeek, AtOrPastTheEndTheTrackEnds) {
  const testing_support::ScratchFolder scratch("sonvel-media-seek");
  const fs::path& folder = scratch.path();
  fs::create_directories(folder / "prog");
  sim::writeMediaFile((folder / "One.mp3").string(), 3000);
  sim::writeMediaFile((folder / "Two.mp3").string(), 4000);
  sim::SimPlatform sim;
  platform::install(&sim);
  const auto id = sim.start({(folder / "prog" / "sonvel").string(),
                             {(folder / "One.mp3").string(), (folder / "Two.mp3").string()},
                             {},
                             {}},
                            sonvel::startProgram);
  ASSERT_TRUE(sim.running(id));
  auto seek = [&](platform::WParam ms) {
    sim.postMessage(sim.lastPlayerStatus()->window, portable::kSeekMessage, ms, 0);
    sim.settle();
    return sim.lastPlayerStatus().value();
  };
  const struct {
    platform::WParam ms;
    const char* file;
    platform::PlayerStatus::State state;
    std::uint32_t seeks;
  } steps[] = {
      {1500, "One.mp3", platform::PlayerStatus::State::Playing, 1},
      {3000, "Two.mp3", platform::PlayerStatus::State::Playing, 1},
      {100000, "Two.mp3", platform::PlayerStatus::State::Stopped, 1},
      {10, "Two.mp3", platform::PlayerStatus::State::Stopped, 1},  // nothing open
  };
  for (const auto& step : steps) {
    const platform::PlayerStatus status = seek(step.ms);
    EXPECT_EQ(fs::path(status.path).filename(), step.file) << step.ms;
    EXPECT_EQ(status.state, step.state) << step.ms;
    EXPECT_EQ(status.seeks, step.seeks) << step.ms;
  }
  sim.drop(id);
  platform::install(nullptr);
}

}  // namespace
