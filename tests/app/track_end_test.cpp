// The end of a track is told by the notification of the device that plays it:
// what a closed device sends, or a play cut short by another command, moves
// nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/program.h"
#include "platform/constants.h"
#include "platform/sim/media_file.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Whose id the notification carries: the device of the current track, that of the track before it,
// or 0.
enum class From { Playing, Closed, None };

// Each case starts a new player on One, skips to Two and posts a notification by hand. Success or
// failure from the playing device leads to Three; an aborted or superseded play leaves Two in
// place, and so does success from another id.
TEST(TrackEnd, OnlyTheNotificationOfTheDeviceThatPlaysEndsItsTrack) {
  struct Case {
    std::uint32_t code;
    From device;
    bool paused;
    const char* after;  // the track that plays afterwards
  } cases[] = {
      {platform::MCI_NOTIFY_SUCCESSFUL, From::Playing, false, "Three (0'05)"},
      {platform::MCI_NOTIFY_SUCCESSFUL, From::Playing, true, "Three (0'05)"},
      {platform::MCI_NOTIFY_FAILURE, From::Playing, false, "Three (0'05)"},
      {platform::MCI_NOTIFY_ABORTED, From::Playing, false, "Two (0'07)"},
      {platform::MCI_NOTIFY_SUPERSEDED, From::Playing, false, "Two (0'07)"},
      {platform::MCI_NOTIFY_SUCCESSFUL, From::Closed, false, "Two (0'07)"},
      {platform::MCI_NOTIFY_SUCCESSFUL, From::None, false, "Two (0'07)"},
  };
  const testing_support::ScratchFolder scratch("sonvel-track-end");
  const fs::path& folder = scratch.path();
  fs::create_directories(folder / "prog");
  std::vector<std::string> files;
  // The lengths differ, so each label is unmistakable: 7000 ms shows as 0'07 and 5000 ms as 0'05.
  for (const auto& [name, ms] :
       {std::pair{"One.mp3", 3000}, {"Two.wav", 7000}, {"Three.mid", 5000}}) {
    files.push_back((folder / name).string());
    sim::writeMediaFile(files.back(), ms);
  }
  sim::SimPlatform sim;
  platform::install(&sim);
  for (const Case& c : cases) {
    const auto id =
        sim.start({(folder / "prog" / "sonvel").string(), files, {}, {}}, sonvel::startProgram);
    ASSERT_TRUE(sim.running(id));
    // Has to be read before the skip, because the device of One is closed once Two plays.
    const platform::DeviceId first = sim.openDevices(id).at(0).id;
    sim.mediaCommand(platform::APPCOMMAND_MEDIA_NEXTTRACK);
    sim.settle();
    // The pause follows the skip, so it is Two that is paused; a success notification must still
    // move the player on to Three.
    if (c.paused) sim.mediaCommand(platform::APPCOMMAND_MEDIA_PAUSE);
    sim.settle();
    const platform::DeviceId playing = sim.openDevices(id).at(0).id;
    // Were the id used again for Two, the Closed case would really notify for the playing device
    // and prove nothing.
    ASSERT_NE(playing, first);
    const platform::DeviceId device = c.device == From::Playing  ? playing
                                      : c.device == From::Closed ? first
                                                                 : 0;
    const platform::Window main = sim.lastPlayerStatus().value().window;
    // As in a real MCI notification, the code travels in the first parameter and the device id in
    // the second.
    sim.postMessage(main, platform::MM_MCINOTIFY, c.code, static_cast<platform::LParam>(device));
    sim.settle();
    EXPECT_EQ(sim.lastPlayerStatus().value().label, c.after)
        << "code " << c.code << " device " << device << (c.paused ? " paused" : "");
    // Ends this player so that the next case begins again at One with devices of its own.
    sim.drop(id);
  }
  platform::install(nullptr);
}

}  // namespace
