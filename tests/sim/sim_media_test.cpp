// Simulated media devices in virtual time, and the media window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/constants.h"
#include "platform/sim/media_file.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::DeviceId;
using platform::Window;
using sim::DeviceView;
using sim::MediaContent;

// Reaches the platform through the installed instance, so one has to be installed before a window
// of this class receives a message.
platform::LResult plainProc(Window w, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  return platform::os().defWindowProc(w, msg, wp, lp);
}

// Provides a simulated platform, a window that receives notifications and helpers that write media
// files and send device commands. Time passes only when a test advances the clock, so ends of
// plays can be checked to the millisecond.
class Media : public ::testing::Test {
 protected:
  Media() {
    platform::install(&sim);
    sim.registerClass({"Form", 0, plainProc, {}, {}});
    // Created without the visible style, which the media window test relies on when it expects its
    // child to be invisible.
    form = sim.createWindow({0, "Form", "", 0, 0, 0, 0, 0, {}});
  }

  std::string file(const std::string& name) { return (dir / name).string(); }
  // Writes the file and returns its full path, so a call can stand directly in an open or in a
  // table row. EXPECT is used because ASSERT needs a function that returns void. Writing to an
  // existing name replaces its content.
  std::string media(const std::string& name, MediaContent content) {
    EXPECT_TRUE(sim::writeMediaFile(file(name), content));
    return file(name);
  }
  std::string media(const std::string& name, std::uint64_t ms) {
    return media(name, MediaContent{MediaContent::Kind::Playable, ms});
  }
  // Opens by file name. The flags announce the element but not the device type, so the type is not
  // what selects the device; the mid and mp3 rows open through here too. The id is 0 when the open
  // fails.
  std::pair<std::uint32_t, DeviceId> open(const std::string& path) {
    platform::MciOpenParams p;
    p.deviceType = "WaveAudio";
    p.elementName = path.c_str();
    const auto error = sim.mciSendCommand(0, platform::MCI_OPEN, platform::MCI_OPEN_ELEMENT, &p);
    return {error, p.deviceId};
  }
  // Plays with a notification addressed to the form, which is where notifications() expects it.
  std::uint32_t play(DeviceId id) {
    platform::MciPlayParams p;
    p.callback = form.value;
    return sim.mciSendCommand(id, platform::MCI_PLAY, platform::MCI_NOTIFY, &p);
  }
  std::uint32_t send(DeviceId id, std::uint32_t command) {
    return sim.mciSendCommand(id, command, 0, nullptr);
  }
  // The notifications waiting in the queue: (code, device).
  std::vector<std::pair<platform::WParam, platform::LParam>> notifications() {
    std::vector<std::pair<platform::WParam, platform::LParam>> list;
    platform::Message m;
    while (sim.peekMessage(m, true)) {
      EXPECT_EQ(m.message, platform::MM_MCINOTIFY);
      EXPECT_EQ(m.window, form);
      list.emplace_back(m.wParam, m.lParam);
    }
    return list;
  }
  using Notes = std::vector<std::pair<platform::WParam, platform::LParam>>;
  static Notes note(std::uint32_t code, DeviceId id) {
    return {{code, static_cast<platform::LParam>(id)}};
  }

  testing_support::ScratchFolder scratch{"sim-media-test"};
  const std::filesystem::path dir = scratch.path();
  sim::SimPlatform sim;
  Window form;
};

TEST_F(Media, OpeningFollowsTheExtensionTableThenTheFile) {
  std::ofstream(file("text.wav")) << "RIFF....";
  struct Case {
    std::string path;
    std::uint32_t error;
  };
  // The files are written while the table is built, before the first open. The extension is judged
  // ahead of the content: g.ogg holds playable media and is still refused as an unknown extension.
  const Case cases[] = {
      {media("a.mp3", 7000), 0},
      {media("b.MP3", 1000), 0},
      {media(".mp3", 1000), 0},
      {media("c.mid", 1000), 0},
      {media("d.wma", 1000), 0},
      {media("e.rmi", 1000), 0},
      {media("f.midi", 1000), 0},
      {media("mute.wav", {MediaContent::Kind::Mute, 0}), 0},
      {media("g.ogg", 1000), platform::MCIERR_EXTENSION_NOT_FOUND},
      {media("noext", 1000), platform::MCIERR_EXTENSION_NOT_FOUND},
      {file("missing.wav"), platform::MCIERR_FILE_NOT_FOUND},
      {media("broken.wav", {MediaContent::Kind::Broken, 0}), platform::MCIERR_INVALID_FILE},
      {file("text.wav"), platform::MCIERR_INVALID_FILE},
  };
  for (const auto& c : cases) {
    const auto [error, id] = open(c.path);
    EXPECT_EQ(error, c.error) << c.path;
    // An id is handed out exactly when the open succeeds.
    EXPECT_EQ(id != 0, c.error == 0) << c.path;
  }
  // The eight rows with error 0 are never closed, and the failed opens must leave no device
  // behind.
  EXPECT_EQ(sim.openDevices().size(), 8u);
}

TEST_F(Media, APlayNotifiesOnceAtItsEnd) {
  const auto [error, id] = open(media("a.wav", 7000));
  ASSERT_EQ(play(id), 0u);
  EXPECT_EQ(sim.soundText(), "playing " + file("a.wav"));
  // One millisecond short of the 7000, so the end has to come with the next step and not before.
  sim.advanceClock(6999);
  EXPECT_TRUE(notifications().empty());
  sim.advanceClock(1);
  EXPECT_EQ(notifications(), note(platform::MCI_NOTIFY_SUCCESSFUL, id));
  EXPECT_EQ(sim.soundText(), "silent");
  sim.advanceClock(60000);
  EXPECT_EQ(send(id, platform::MCI_CLOSE), 0u);
  EXPECT_TRUE(notifications().empty()) << "closing after the end posts nothing more";
  EXPECT_TRUE(sim.openDevices().empty());
}

TEST_F(Media, PauseAndResumeKeepPositionAndNotification) {
  const auto [error, id] = open(media("a.wav", 7000));
  play(id);
  sim.advanceClock(3000);
  // The clock runs on for 10000 ms while the device is paused, but the position stays at 3000.
  // After the resume 3999 + 1 = 4000 ms are left, which makes up the full 7000.
  send(id, platform::MCI_PAUSE);
  sim.advanceClock(10000);
  EXPECT_TRUE(notifications().empty());
  EXPECT_EQ(sim.soundText(), "paused " + file("a.wav"));
  ASSERT_EQ(sim.openDevices().size(), 1u);
  EXPECT_EQ(sim.openDevices()[0].positionMs, 3000u);
  EXPECT_TRUE(sim.openDevices()[0].notifyPending);
  send(id, platform::MCI_RESUME);
  sim.advanceClock(3999);
  EXPECT_TRUE(notifications().empty());
  sim.advanceClock(1);
  EXPECT_EQ(notifications(), note(platform::MCI_NOTIFY_SUCCESSFUL, id));
}

TEST_F(Media, EndingANotifiedPlayEarlyTellsTheCallback) {
  struct Case {
    std::uint32_t command;
    std::uint32_t code;
  };
  for (const Case& c : {Case{platform::MCI_CLOSE, platform::MCI_NOTIFY_ABORTED},
                        Case{platform::MCI_STOP, platform::MCI_NOTIFY_ABORTED}}) {
    const auto [error, id] = open(media("a.wav", 7000));
    play(id);
    sim.advanceClock(100);
    EXPECT_EQ(send(id, c.command), 0u);
    EXPECT_EQ(notifications(), note(c.code, id));
    // Closes the device that was merely stopped. After the close row the id is already gone, so
    // the result is not looked at; either way nothing more may be posted.
    send(id, platform::MCI_CLOSE);
    EXPECT_TRUE(notifications().empty());
  }
  const auto [error, id] = open(media("b.wav", 7000));
  play(id);
  // The second play takes the place of the first, whose notification is answered at once as
  // superseded. The new play is still running, so its own notification is not in the queue yet.
  play(id);
  EXPECT_EQ(notifications(), note(platform::MCI_NOTIFY_SUPERSEDED, id));
  EXPECT_EQ(send(999, platform::MCI_CLOSE), platform::MCIERR_INVALID_DEVICE_ID);
}

TEST_F(Media, ANotifyWithoutACallbackWindowReachesNobody) {
  const auto [error, id] = open(media("a.wav", 100));
  // The callback is left at its default, so the play is accepted with the notify flag but there is
  // no window to post to.
  platform::MciPlayParams p;
  EXPECT_EQ(sim.mciSendCommand(id, platform::MCI_PLAY, platform::MCI_NOTIFY, &p), 0u);
  sim.advanceClock(100);
  EXPECT_TRUE(notifications().empty());
}

TEST_F(Media, AMuteFileOpensButDoesNotPlay) {
  const auto [error, id] = open(media("m.wav", {MediaContent::Kind::Mute, 0}));
  ASSERT_EQ(error, 0u);
  // The failed play must not leave a notification pending, which the long clock step below would
  // bring out.
  EXPECT_NE(play(id), 0u);
  sim.advanceClock(1000);
  EXPECT_TRUE(notifications().empty());
  EXPECT_EQ(sim.soundText(), "silent");
}

TEST_F(Media, ADeviceKeepsWhatItOpened) {
  const std::string path = media("a.wav", 5000);
  const auto [error, id] = open(path);
  // The same path now holds broken content. A new open sees that and fails, while the device
  // opened earlier keeps its 5000 ms, even after the file is removed.
  media("a.wav", {MediaContent::Kind::Broken, 0});
  EXPECT_EQ(open(path).first, platform::MCIERR_INVALID_FILE);
  std::filesystem::remove(path);
  EXPECT_EQ(play(id), 0u);
  sim.advanceClock(5000);
  EXPECT_EQ(notifications(), note(platform::MCI_NOTIFY_SUCCESSFUL, id));
}

TEST_F(Media, TimeEndsPlaysInOrder) {
  const auto [e1, late] = open(media("late.wav", 5000));
  const auto [e2, early] = open(media("early.wav", 3000));
  // The longer track is started first, so the notifications can follow neither the order of
  // opening nor that of playing.
  play(late);
  play(early);
  const auto before = sim.tickCount();
  // A single step passes both ends, at 3000 and 5000. They have to be handled in order of time,
  // and the clock still has to arrive at the full 10000.
  sim.advanceClock(10000);
  const Notes expected{{platform::MCI_NOTIFY_SUCCESSFUL, early},
                       {platform::MCI_NOTIFY_SUCCESSFUL, late}};
  EXPECT_EQ(notifications(), expected);
  EXPECT_EQ(sim.tickCount(), before + 10000);
}

TEST_F(Media, TheTrackCanBeEndedAtOnce) {
  const auto [error, id] = open(media("a.wav", 500000));
  // Open but not playing, so there is nothing to end and the call says so.
  EXPECT_FALSE(sim.endPlayingTrack());
  play(id);
  EXPECT_TRUE(sim.endPlayingTrack());
  EXPECT_EQ(notifications(), note(platform::MCI_NOTIFY_SUCCESSFUL, id));
  // The position jumps to the full length although the clock has not moved, so the device looks as
  // it would after a natural end.
  EXPECT_EQ(sim.openDevices()[0].positionMs, 500000u);
}

TEST_F(Media, TheMediaWindowMeasuresWhatItOpened) {
  const std::uint32_t style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER;
  struct Case {
    std::string path;
    platform::LResult length;
  };
  const Case cases[] = {
      {media("a.wav", 205500), 205500},
      {media("b.wav", {MediaContent::Kind::Broken, 0}), 0},
      {media("c.wav", {MediaContent::Kind::Mute, 0}), 0},
      {media("d.ogg", 1000), 0},
      {file("none.wav"), 0},
  };
  for (const auto& c : cases) {
    // The window is created even when its file cannot be opened; the failure shows as a length of
    // 0.
    const Window w = sim.mciWndCreate(form, 0, style, c.path);
    ASSERT_TRUE(w) << c.path;
    EXPECT_EQ(sim.sendMessage(w, platform::MCIWNDM_GETLENGTH, 0, 0), c.length) << c.path;
    EXPECT_FALSE(sim.isWindowVisible(w)) << "inside a hidden form";
    // The close message destroys the window, which also releases its media before the next row.
    sim.sendMessage(w, platform::WM_CLOSE, 0, 0);
    EXPECT_FALSE(sim.isWindow(w));
  }
  EXPECT_TRUE(sim.messageBoxes().empty()) << "no box of its own";
  EXPECT_TRUE(sim.openDevices().empty()) << "its media is not an MCI device of the program";
}

TEST_F(Media, TheMediaWindowTakesItsOperations) {
  const Window w = sim.mciWndCreate(form, 0, platform::WS_CHILD, std::nullopt);
  EXPECT_EQ(sim.sendMessage(w, platform::MCIWNDM_GETLENGTH, 0, 0), 0);
  const std::string path = media("a.wav", 4000);
  // The path travels as a plain pointer inside the message parameter, so the string has to live
  // until the call returns.
  EXPECT_EQ(sim.sendMessage(w, platform::MCIWNDM_OPENA, 0,
                            reinterpret_cast<platform::LParam>(path.c_str())),
            0);
  EXPECT_EQ(sim.sendMessage(w, platform::MCIWNDM_GETLENGTH, 0, 0), 4000);
  sim.sendMessage(w, platform::MCI_PLAY, 0, 0);
  sim.advanceClock(1500);
  EXPECT_EQ(sim.sendMessage(w, platform::MCIWNDM_GETPOSITIONA, 0, 0), 1500);
  // Seeking to the end sets the position to the length of 4000, past the 1500 played so far.
  sim.sendMessage(w, platform::MCI_SEEK, 0, platform::MCIWND_END);
  EXPECT_EQ(sim.sendMessage(w, platform::MCIWNDM_GETPOSITIONA, 0, 0), 4000);
  // Closing the media keeps the window alive, and it goes back to reporting a length of 0.
  EXPECT_EQ(sim.sendMessage(w, platform::MCI_CLOSE, 0, 0), 0);
  EXPECT_EQ(sim.sendMessage(w, platform::MCIWNDM_GETLENGTH, 0, 0), 0);
  // Neither the play nor the close inside the media window posts a notification to the form.
  EXPECT_TRUE(notifications().empty());

  // The failure applies to one creation; the next with the same arguments succeeds.
  sim.failNextMediaWindow();
  EXPECT_FALSE(sim.mciWndCreate(form, 0, platform::WS_CHILD, path));
  EXPECT_TRUE(sim.mciWndCreate(form, 0, platform::WS_CHILD, path));
}

TEST(MediaFile, TheDriversWordsAndTheFirstLine) {
  EXPECT_EQ(sim::mediaContentFromWord("7000")->lengthMs, 7000u);
  EXPECT_EQ(sim::mediaContentFromWord("broken")->kind, MediaContent::Kind::Broken);
  EXPECT_EQ(sim::mediaContentFromWord("mute")->kind, MediaContent::Kind::Mute);
  // The whole word has to match: a sign, a trailing letter, a second number or another case makes
  // it invalid, and so does an empty word.
  for (const char* bad : {"", "-5", "7s", "Broken", "12 34"}) {
    EXPECT_FALSE(sim::mediaContentFromWord(bad)) << bad;
  }
  // The content ends with the first line, and a carriage return before the line feed is not taken
  // as part of the number. The leading tag is case-sensitive, as the next check shows.
  EXPECT_EQ(sim::parseMediaContent("SONVEL-SIM-MEDIA 42\r\nrest")->lengthMs, 42u);
  EXPECT_FALSE(sim::parseMediaContent("sonvel-sim-media 42"));
}

}  // namespace
