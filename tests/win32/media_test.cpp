// MCI through our parameter blocks, and the media window's length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"
#include "scratch_folder.h"
#include "tone_wav.h"

namespace {

// What the player's window is told by MCI, in order.
std::vector<platform::Message>& notified() {
  static std::vector<platform::Message> messages;
  return messages;
}

platform::LResult recordingProc(platform::Window w, std::uint32_t message, platform::WParam wp,
                                platform::LParam lp) {
  if (message == MM_MCINOTIFY) notified().push_back({w, message, wp, lp});
  return DefWindowProcA(win32::hwnd(w), message, wp, lp);
}

class MediaTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::install(&os);
    notified().clear();
    ASSERT_TRUE(win32test::writeFile(folder.file("tone.wav"), win32test::toneWav(1500)));
    ASSERT_TRUE(win32test::writeFile(folder.file("short.wav"), win32test::toneWav(300)));
    ASSERT_TRUE(win32test::writeFile(folder.file("tone.xyz"), win32test::toneWav(300)));
    platform::WindowClass cls;
    cls.name = "SonvelMediaTest";
    cls.proc = recordingProc;
    os.registerClass(cls);
    platform::WindowCreation creation;
    creation.className = cls.name;
    creation.style = WS_POPUP;
    window = os.createWindow(creation);
    ASSERT_TRUE(window);
  }
  void TearDown() override {
    os.destroyWindow(window);
    os.unregisterClass("SonvelMediaTest");
    platform::install(nullptr);
  }

  std::uint32_t open(const std::string& file, platform::DeviceId& device) {
    platform::MciOpenParams params{.deviceType = "WaveAudio", .elementName = file.c_str()};
    const std::uint32_t result = os.mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, &params);
    device = params.deviceId;
    return result;
  }

  std::uint32_t playNotified(platform::DeviceId device) {
    platform::MciPlayParams play{.callback = window.value};
    return os.mciSendCommand(device, MCI_PLAY, MCI_NOTIFY, &play);
  }

  // Runs the loop until a play ends successfully. A timer stops the wait if it
  // never does, so that a broken device fails the test instead of hanging it.
  void runUntilAnEnd() {
    SetTimer(win32::hwnd(window), 1, 30000, nullptr);
    platform::Message m;
    auto ended = [] {
      return !notified().empty() && notified().back().wParam == MCI_NOTIFY_SUCCESSFUL;
    };
    while (!ended() && os.getMessage(m) > 0 && m.message != WM_TIMER) os.dispatchMessage(m);
    KillTimer(win32::hwnd(window), 1);
  }

  win32::Win32Platform os;
  win32test::ScratchFolder folder;
  platform::Window window;
};

TEST_F(MediaTest, OpenByExtensionPlayAndNotify) {
  platform::DeviceId device = 0;
  ASSERT_EQ(open(folder.file("tone.wav"), device), 0u);
  ASSERT_NE(device, 0u);
  ASSERT_EQ(playNotified(device), 0u);
  EXPECT_EQ(os.mciSendCommand(device, MCI_PAUSE, 0, nullptr), 0u);
  EXPECT_EQ(os.mciSendCommand(device, MCI_RESUME, 0, nullptr), 0u);
  runUntilAnEnd();
  ASSERT_EQ(notified().size(), 1u);
  EXPECT_EQ(notified().back().window, window);
  EXPECT_EQ(notified().back().wParam, static_cast<platform::WParam>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(notified().back().lParam, static_cast<platform::LParam>(device));
  EXPECT_EQ(os.mciSendCommand(device, MCI_CLOSE, 0, nullptr), 0u);
  EXPECT_NE(os.mciSendCommand(device, MCI_CLOSE, 0, nullptr), 0u);  // already gone
}

// A device closed while its play still owes the notification: whatever it
// sends afterwards never reaches the window as the end of the track after it,
// even when the system gives the new device the same number.
TEST_F(MediaTest, OnlyTheDeviceThatPlaysNowEndsItsTrack) {
  platform::DeviceId first = 0, second = 0;
  ASSERT_EQ(open(folder.file("tone.wav"), first), 0u);
  ASSERT_EQ(playNotified(first), 0u);
  EXPECT_EQ(os.mciSendCommand(first, MCI_CLOSE, 0, nullptr), 0u);
  ASSERT_EQ(open(folder.file("short.wav"), second), 0u);
  ASSERT_EQ(playNotified(second), 0u);
  runUntilAnEnd();
  ASSERT_EQ(notified().size(), 1u);
  EXPECT_EQ(notified().back().wParam, static_cast<platform::WParam>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(notified().back().lParam, static_cast<platform::LParam>(second));
  EXPECT_EQ(os.mciSendCommand(second, MCI_CLOSE, 0, nullptr), 0u);
}

// The player closes a track as soon as its end is told, often the only device
// open then. The driver's playing thread is still on its way out at that moment:
// the driver must stay loaded, else that thread runs in unmapped code.
TEST_F(MediaTest, ClosingTheOnlyDeviceAtItsEndLeavesItsDriverLoaded) {
  for (int round = 0; round < 10; ++round) {
    notified().clear();
    platform::DeviceId device = 0;
    ASSERT_EQ(open(folder.file("short.wav"), device), 0u);
    ASSERT_EQ(playNotified(device), 0u);
    runUntilAnEnd();
    ASSERT_EQ(os.mciSendCommand(device, MCI_CLOSE, 0, nullptr), 0u);
    ASSERT_NE(GetModuleHandleA("mciwave.dll"), nullptr) << "round " << round;
  }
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
