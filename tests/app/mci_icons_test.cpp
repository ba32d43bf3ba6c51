// The MCI primitives and the image loaders against the simulated platform, run on its host.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/icons.h"
#include "app/mci.h"
#include "platform/constants.h"
#include "platform/sim/media_file.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A window procedure that does nothing: the tests count notifications by taking them from the
// queue, not here.
platform::LResult ignoreMessages(platform::Window, std::uint32_t, platform::WParam,
                                 platform::LParam) {
  return 0;
}

// Installs the simulator and makes one window, which serves as the target of the play
// notifications. The class must be registered before a window of it can be created.
class OnTheSimulatedPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::install(&sim_);
    platform::WindowClass cls;
    cls.name = "Callback";
    cls.proc = ignoreMessages;
    sim_.registerClass(cls);
    platform::WindowCreation creation;
    creation.className = "Callback";
    window_ = sim_.createWindow(creation);
  }
  void TearDown() override { platform::install(nullptr); }
  std::string media(const std::string& name, sim::MediaContent content) {
    std::string path = (folder_ / name).string();
    sim::writeMediaFile(path, content);
    return path;
  }
  // Empties the queue and counts the MCI notifications in it. Other messages are thrown away, so
  // each call counts only what came since the one before.
  int queuedNotifications() {
    int count = 0;
    platform::Message m;
    while (sim_.peekMessage(m, true)) count += m.message == platform::MM_MCINOTIFY ? 1 : 0;
    return count;
  }

  // Declared before folder_, which is initialised from it.
  testing_support::ScratchFolder scratch_{"sonvel-app-test"};
  const fs::path folder_ = scratch_.path();
  sim::SimPlatform sim_;
  platform::Window window_;
};

using Kind = sim::MediaContent::Kind;

// The device name passed is the same in each case, yet the extension decides: .mid opens, while
// .xyz and a name without extension fail on equally playable content. A mute file opens too; its
// failure shows only when it is played.
TEST_F(OnTheSimulatedPlatform, OpenChoosesTheDeviceByExtensionAndReportsNoIdOnFailure) {
  struct Case {
    const char* name;
    sim::MediaContent content;
    bool opens;
  } cases[] = {
      {"song.mp3", {Kind::Playable, 1000}, true},  {"song.wma", {Kind::Playable, 1000}, true},
      {"song.mid", {Kind::Playable, 1000}, true},  {"mute.wav", {Kind::Mute, 0}, true},
      {"song.xyz", {Kind::Playable, 1000}, false}, {"noextension", {Kind::Playable, 1000}, false},
      {"broken.mp3", {Kind::Broken, 0}, false},
  };
  for (const Case& c : cases) {
    std::string path = media(c.name, c.content);
    // Starts as a nonzero value, so a failed open passes only if it writes 0 itself.
    platform::DeviceId id = 12345;
    std::uint32_t result = sonvel::C_MCIOPEN("WaveAudio", path, id);
    EXPECT_EQ(result == 0, c.opens) << c.name;
    EXPECT_EQ(id != 0, c.opens) << c.name;
    if (id != 0) {
      EXPECT_EQ(sonvel::C_MCICLOSE(id), 0u) << c.name;
    }
  }
  platform::DeviceId id = 7;
  // A file name that is a number instead of text must fail like a missing file, and reset the id
  // from 7 to 0.
  EXPECT_NE(sonvel::C_MCIOPEN("WaveAudio", runtime::Value(5), id), 0u);
  EXPECT_EQ(id, 0u);
}

TEST_F(OnTheSimulatedPlatform, NotifiedPlayPausesResumesAndNotifiesOnceAtItsEnd) {
  std::string path = media("track.mp3", {Kind::Playable, 5000});
  platform::DeviceId id = 0;
  ASSERT_EQ(sonvel::C_MCIOPEN("WaveAudio", path, id), 0u);
  ASSERT_EQ(sonvel::C_MCIPLAY(id, window_), 0u);
  EXPECT_EQ(sim_.soundText(), "playing " + path);
  sonvel::C_MCIPAUSE(id);
  EXPECT_EQ(sim_.soundText(), "paused " + path);
  sonvel::C_MCIRESUME(id);
  EXPECT_EQ(sim_.soundText(), "playing " + path);
  // The clock stood still through pause and resume, so the full 5000 ms are left and this step
  // lands exactly on the end.
  sim_.advanceClock(5000);
  EXPECT_EQ(queuedNotifications(), 1);
  // Closing after the end must not queue a second notification, and the id is dead afterwards:
  // closing it again gives an error.
  EXPECT_EQ(sonvel::C_MCICLOSE(id), 0u);
  EXPECT_EQ(queuedNotifications(), 0);
  EXPECT_NE(sonvel::C_MCICLOSE(id), 0u);
}

// Opening succeeds and play reports the error, so a caller has to check both results.
TEST_F(OnTheSimulatedPlatform, PlayOfAFileThatCannotPlayFails) {
  std::string path = media("mute.mp3", {Kind::Mute, 0});
  platform::DeviceId id = 0;
  ASSERT_EQ(sonvel::C_MCIOPEN("WaveAudio", path, id), 0u);
  EXPECT_NE(sonvel::C_MCIPLAY(id, window_), 0u);
  EXPECT_EQ(sim_.soundText(), "silent");
}

TEST_F(OnTheSimulatedPlatform, IconLoadersTakeTheResourceElseAFileOfThatPath) {
  std::string iconFile = (folder_ / "picture.ico").string();
  // A few letters are enough, since the simulator identifies a loaded image by its name or path.
  std::ofstream(iconFile) << "icon";
  const std::uintptr_t module = sim_.moduleHandle();
  struct Case {
    std::string name;
    std::string loaded;  // "" = nothing
  } cases[] = {{"MAIN", "MAIN"}, {"pause", "PAUSE"}, {iconFile, iconFile}, {"nothing", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(sim_.imageName(sonvel::LOADTRAYICON(module, c.name).value), c.loaded) << c.name;
    platform::Icon own = sonvel::LOADMAINICON(module, c.name);
    EXPECT_EQ(sim_.imageName(own.value), c.loaded) << c.name;
    // The main icon belongs to the caller, who destroys it; the tray icon above is shared and must
    // not be destroyed. A null icon is skipped.
    if (own) sim_.destroyIcon(own);
  }
  // The tray's icons are shared: every load of a name hands back the same one.
  EXPECT_EQ(sonvel::LOADTRAYICON(module, "STOP"), sonvel::LOADTRAYICON(module, "STOP"));
  // Two loads give two handles, so destroying one main icon leaves the other usable.
  EXPECT_NE(sonvel::LOADMAINICON(module, "MAIN"), sonvel::LOADMAINICON(module, "MAIN"));
}

// A path loads the file and a resource name the bitmap of that name; a name that is neither yields
// a null bitmap, whose image name is empty.
TEST_F(OnTheSimulatedPlatform, PictureTakesAFileElseTheBitmapResource) {
  std::string bitmapFile = (folder_ / "picture.bmp").string();
  std::ofstream(bitmapFile) << "bitmap";
  struct Case {
    std::string name;
    std::string loaded;
  } cases[] = {{bitmapFile, bitmapFile}, {"OPEN", "OPEN"}, {"nothing", ""}};
  for (const Case& c : cases) {
    platform::Bitmap bitmap = sonvel::C_SETPICTURE(window_, c.name, 13, 13);
    EXPECT_EQ(sim_.imageName(bitmap.value), c.loaded) << c.name;
  }
}

}  // namespace
