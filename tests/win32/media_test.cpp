// MCI through our parameter blocks, and the media window's length.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"
#include "scratch_folder.h"
#include "tone_wav.h"

namespace {

class MediaTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::install(&os);
    ASSERT_TRUE(win32test::writeFile(folder.file("tone.wav"), win32test::toneWav(1500)));
    ASSERT_TRUE(win32test::writeFile(folder.file("tone.xyz"), win32test::toneWav(300)));
    platform::WindowCreation creation;
    creation.className = "STATIC";
    creation.style = WS_POPUP;
    window = os.createWindow(creation);
    ASSERT_TRUE(window);
  }
  void TearDown() override {
    os.destroyWindow(window);
    platform::install(nullptr);
  }

  std::uint32_t open(const std::string& file, platform::DeviceId& device) {
    platform::MciOpenParams params{.deviceType = "WaveAudio", .elementName = file.c_str()};
    const std::uint32_t result = os.mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, &params);
    device = params.deviceId;
    return result;
  }

  win32::Win32Platform os;
  win32test::ScratchFolder folder;
  platform::Window window;
};

TEST_F(MediaTest, OpenByExtensionPlayAndNotify) {
  platform::DeviceId device = 0;
  ASSERT_EQ(open(folder.file("tone.wav"), device), 0u);
  ASSERT_NE(device, 0u);
  platform::MciPlayParams play{.callback = window.value};
  ASSERT_EQ(os.mciSendCommand(device, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  EXPECT_EQ(os.mciSendCommand(device, MCI_PAUSE, 0, nullptr), 0u);
  EXPECT_EQ(os.mciSendCommand(device, MCI_RESUME, 0, nullptr), 0u);
  // The end arrives as a posted message. A timer stops the wait if it never
  // comes, so that a broken device fails the test instead of hanging it.
  SetTimer(win32::hwnd(window), 1, 30000, nullptr);
  platform::Message m;
  while (os.getMessage(m) > 0 && m.message != MM_MCINOTIFY && m.message != WM_TIMER) {
    os.dispatchMessage(m);
  }
  KillTimer(win32::hwnd(window), 1);
  EXPECT_EQ(m.message, static_cast<std::uint32_t>(MM_MCINOTIFY));
  EXPECT_EQ(m.window, window);
  EXPECT_EQ(m.wParam, static_cast<platform::WParam>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(os.mciSendCommand(device, MCI_CLOSE, 0, nullptr), 0u);
  EXPECT_NE(os.mciSendCommand(device, MCI_CLOSE, 0, nullptr), 0u);  // already gone
}

TEST_F(MediaTest, UnknownExtensionFailsWithNoDevice) {
  platform::DeviceId device = 99;
  EXPECT_NE(open(folder.file("tone.xyz"), device), 0u);
  EXPECT_EQ(device, 0u);
}

struct LengthCase {
  const char* name;
  std::string (*make)(int);
  int milliseconds;
};

class MediaLength : public MediaTest, public testing::WithParamInterface<LengthCase> {};

// The player measures tracks through the media window; Wine answers in
// milliseconds whatever the device (waveaudio, sequencer).
TEST_P(MediaLength, MediaWindowGivesTheLengthInMilliseconds) {
  const LengthCase& c = GetParam();
  const std::string file = folder.file(c.name);
  ASSERT_TRUE(win32test::writeFile(file, c.make(c.milliseconds)));
  const platform::Window player =
      os.mciWndCreate(window, 0, WS_CHILD | WS_VISIBLE | WS_BORDER | MCIWNDF_NOERRORDLG, file);
  ASSERT_TRUE(player);
  EXPECT_EQ(os.sendMessage(player, MCIWNDM_GETLENGTH, 0, 0), c.milliseconds);
  os.sendMessage(player, WM_CLOSE, 0, 0);
  EXPECT_FALSE(os.isWindow(player));
}

INSTANTIATE_TEST_SUITE_P(Files, MediaLength,
                         testing::Values(LengthCase{"tone.wav", win32test::toneWav, 1500},
                                         LengthCase{"note.mid", win32test::noteMidi, 2000}));

}  // namespace
