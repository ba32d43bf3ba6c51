// Playing through the media commands, checked by the sound the sink captured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/desktop/media/media_length.h"
#include "tests/desktop/captured_sound.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/desktop/media_files.h"

namespace desktop_test {
namespace {

class MediaPlayTest : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    if (!haveTool("sox") || !haveTool("lame") || !haveTool("ffmpeg"))
      GTEST_SKIP() << "sox, lame and ffmpeg make the test media";
    mediaCases(mediaFolder());
  }
  void TearDown() override {
    ::unsetenv("SONVEL_AUDIO_SINK");
    DesktopFixture::TearDown();
  }

  std::uint32_t open(const std::string& path, platform::DeviceId& id) {
    platform::MciOpenParams p;
    p.deviceType = "WaveAudio";
    p.elementName = path.c_str();
    std::uint32_t r = os.mciSendCommand(0, platform::MCI_OPEN, platform::MCI_OPEN_ELEMENT, &p);
    id = p.deviceId;
    return r;
  }
  std::uint32_t play(platform::DeviceId id) {
    platform::MciPlayParams p;
    p.callback = window.value;
    return os.mciSendCommand(id, platform::MCI_PLAY, platform::MCI_NOTIFY, &p);
  }
  platform::Message nextNotify() {
    platform::Message m;
    while (os.getMessage(m) > 0)
      if (m.message == platform::MM_MCINOTIFY) return m;
    return m;
  }
};

TEST_F(MediaPlayTest, EveryFilePlaysItsLengthAndTone) {
  const std::string capture = mediaFolder() + "/capture.wav";
  for (const MediaCase& c : mediaCases(mediaFolder())) {
    SCOPED_TRACE(c.name);
    ::setenv("SONVEL_AUDIO_SINK", wavSink(capture).c_str(), 1);
    platform::DeviceId id = 0;
    ASSERT_EQ(open(mediaFolder() + "/" + c.name, id), 0u);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(play(id), 0u);
    platform::Message m = nextNotify();
    EXPECT_EQ(m.message, platform::MM_MCINOTIFY);
    EXPECT_EQ(m.wParam, platform::MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(static_cast<platform::DeviceId>(m.lParam), id);
    EXPECT_EQ(os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr), 0u);
    platform::Message after;
    EXPECT_FALSE(os.peekMessage(after, true));  // an ended play owes nothing at close
    os.playOutSound();  // the end is told while the last of the sound is on its way
    auto sound = readCapturedWav(capture);
    ASSERT_TRUE(sound);
    std::int64_t measured = desktop::mediaLengthMs(mediaFolder() + "/" + c.name);
    EXPECT_NEAR(static_cast<double>(sound->lengthMs()), static_cast<double>(measured), 100.0);
    if (c.toneHz > 0) {
      EXPECT_NEAR(toneFrequency(*sound, 0.1, 0.4), c.toneHz, c.toneHz * 0.03);
    } else {
      EXPECT_GT(audibleMs(*sound), c.lengthMs / 2);  // the synthesiser is heard
    }
  }
}

TEST_F(MediaPlayTest, OpenRefusesWhatTheDeviceTableOrTheDecoderRefuses) {
  const std::string f = mediaFolder();
  std::ofstream(f + "/noise.mp3") << std::string(4000, '\x5a');
  std::ofstream(f + "/empty.wma");
  std::filesystem::copy_file(f + "/s16-stereo.wav", f + "/wave.xyz",
                             std::filesystem::copy_options::overwrite_existing);
  struct Case {
    const char* name;
    std::uint32_t error;
  } cases[] = {{"wave.xyz", platform::MCIERR_EXTENSION_NOT_FOUND},
               {"missing.wav", platform::MCIERR_FILE_NOT_FOUND},
               {"noise.mp3", platform::MCIERR_INVALID_FILE},
               {"empty.wma", platform::MCIERR_INVALID_FILE}};
  ::setenv("SONVEL_AUDIO_SINK", "fakesink", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::DeviceId id = 99;
    EXPECT_EQ(open(f + "/" + c.name, id), c.error);
    EXPECT_EQ(id, 0u);
  }
}

TEST_F(MediaPlayTest, PauseAndResumeKeepTheNotificationAndCloseAbortsIt) {
  ::setenv("SONVEL_AUDIO_SINK", "fakesink sync=true", 1);
  platform::DeviceId id = 0;
  ASSERT_EQ(open(mediaFolder() + "/u8-mono-odd.wav", id), 0u);
  ASSERT_EQ(play(id), 0u);
  EXPECT_EQ(os.mciSendCommand(id, platform::MCI_PAUSE, 0, nullptr), 0u);
  EXPECT_EQ(os.mciSendCommand(id, platform::MCI_RESUME, 0, nullptr), 0u);
  platform::Message m = nextNotify();
  EXPECT_EQ(m.wParam, platform::MCI_NOTIFY_SUCCESSFUL);
  os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr);

  ASSERT_EQ(open(mediaFolder() + "/s16-stereo.wav", id), 0u);
  ASSERT_EQ(play(id), 0u);
  EXPECT_EQ(os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr), 0u);
  m = nextNotify();
  EXPECT_EQ(m.wParam, platform::MCI_NOTIFY_ABORTED);
  EXPECT_EQ(static_cast<platform::DeviceId>(m.lParam), id);
  EXPECT_EQ(os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr),
            platform::MCIERR_INVALID_DEVICE_ID);
}

TEST_F(MediaPlayTest, TheMediaWindowAnswersTheLength) {
  platform::Window media = os.mciWndCreate(window, 0, 0x50800000, mediaFolder() + "/cbr.mp3");
  ASSERT_TRUE(media);
  EXPECT_NEAR(static_cast<double>(os.sendMessage(media, platform::MCIWNDM_GETLENGTH, 0, 0)), 2000,
              100);
  os.sendMessage(media, platform::WM_CLOSE, 0, 0);
  EXPECT_FALSE(os.isWindow(media));
  platform::Window none = os.mciWndCreate(window, 0, 0, mediaFolder() + "/missing.mp3");
  ASSERT_TRUE(none);
  EXPECT_EQ(os.sendMessage(none, platform::MCIWNDM_GETLENGTH, 0, 0), 0);
}

}  // namespace
}  // namespace desktop_test
