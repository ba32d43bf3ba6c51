// Window classes, our window procedure behind the system's, the thread queue,
// menus and the notification icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"

namespace {

// The defaulted comparison lets whole lists of messages be checked at once.
struct Seen {
  std::uint32_t message;
  platform::WParam wParam;
  platform::LParam lParam;
  bool operator==(const Seen&) const = default;
};

// Kept outside the fixture because a window procedure is a plain function with no test object to
// reach. SetUp empties it for each test.
std::vector<Seen> seen;

// Records what our procedure is handed, then behaves as a form's would.
platform::LResult recordingProc(platform::Window w, std::uint32_t message, platform::WParam wp,
                                platform::LParam lp) {
  // The system sends a window many messages of its own accord. Leaving those out keeps the
  // recorded list predictable enough to compare exactly.
  if (message == WM_CREATE || message == WM_HOTKEY || message == WM_APPCOMMAND ||
      message >= WM_USER) {
    seen.push_back({message, wp, lp});
  }
  // A distinctive answer, so that a test can tell this procedure's result from the default one's.
  if (message == WM_USER + 1) return 42;
  return platform::os().defWindowProc(w, message, wp, lp);
}

// Gives each test a fresh platform and a hidden form whose messages go through recordingProc. The
// platform must be installed before the form is created and until it is destroyed, since
// recordingProc calls platform::os() at both times.
class WindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::install(&os);
    // Emptied before the form exists, so WM_CREATE is the first message recorded.
    seen.clear();
    platform::WindowClass cls;
    cls.name = "SonvelTestForm";
    cls.style = CS_OWNDC;
    cls.proc = recordingProc;
    cls.background = platform::Brush(COLOR_BTNFACE + 1);
    // Static, so the class is registered once for the whole run: a class name cannot be registered
    // twice in a process. Later tests reuse the first result.
    static const bool registered = os.registerClass(cls);
    ASSERT_TRUE(registered);
    platform::WindowCreation creation;
    creation.className = "SonvelTestForm";
    creation.title = "Test";
    creation.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    form = os.createWindow(creation);
    ASSERT_TRUE(form);
  }
  void TearDown() override {
    // A test may have destroyed the form itself, as the WM_CLOSE one does.
    if (os.isWindow(form)) os.destroyWindow(form);
    platform::install(nullptr);
  }

  win32::Win32Platform os;
  platform::Window form;
};

// Takes one message down each road: sent directly, peeked and dispatched, fetched with getMessage
// and dispatched. The final comparison also shows that peeking alone delivers nothing and that no
// message arrives twice.
TEST_F(WindowsTest, OurProcedureSeesEveryRoadOfAMessage) {
  EXPECT_EQ(os.sendMessage(form, WM_USER + 1, 2, 3), 42);
  ASSERT_TRUE(os.postMessage(form, WM_USER + 2, 4, -5));
  platform::Message m;
  ASSERT_TRUE(os.peekMessage(m, false));  // left in the queue
  ASSERT_TRUE(os.peekMessage(m, true));
  EXPECT_EQ(m.window, form);
  EXPECT_EQ(m.message, WM_USER + 2);
  os.dispatchMessage(m);
  ASSERT_TRUE(os.postMessage(form, WM_USER + 3, 6, 7));
  ASSERT_EQ(os.getMessage(m), 1);
  os.translateMessage(m);
  os.dispatchMessage(m);
  // The lParam of WM_CREATE is a pointer that cannot be known beforehand, so the recorded value is
  // compared with itself. The check for an empty list keeps seen[0] from being read when nothing
  // came.
  const std::vector<Seen> expected = {
      {WM_CREATE, 0, seen.empty() ? 0 : seen[0].lParam},
      {WM_USER + 1, 2, 3},
      {WM_USER + 2, 4, -5},
      {WM_USER + 3, 6, 7},
  };
  EXPECT_EQ(seen, expected);
}

// The player's window holds the media keys; a key's hot key reaches our
// procedure as the media command, and other hot keys stay what they are.
TEST_F(WindowsTest, MediaKeysArriveAsMediaCommands) {
  platform::PlayerStatus status;
  status.window = form;
  os.playerStatus(status);
  // Taken: a second registration of the play/pause key fails.
  EXPECT_FALSE(RegisterHotKey(nullptr, 1, 0, VK_MEDIA_PLAY_PAUSE));
  struct Case {
    WPARAM hotKey;
    Seen expected;
  };
  // The command sits in the high word of lParam: play/pause is 14, which gives 0x000E0000. The
  // last row is a hot key outside the media ones and must pass unchanged.
  const Case cases[] = {
      {0xBF00, {WM_APPCOMMAND, form.value, MAKELPARAM(0, APPCOMMAND_MEDIA_PLAY_PAUSE)}},
      {0xBF01, {WM_APPCOMMAND, form.value, MAKELPARAM(0, APPCOMMAND_MEDIA_NEXTTRACK)}},
      {0xBF02, {WM_APPCOMMAND, form.value, MAKELPARAM(0, APPCOMMAND_MEDIA_PREVIOUSTRACK)}},
      {0xBF03, {WM_APPCOMMAND, form.value, MAKELPARAM(0, APPCOMMAND_MEDIA_STOP)}},
      {7, {WM_HOTKEY, 7, 0}},
  };
  for (const Case& c : cases) {
    seen.clear();
    // Sent by hand, so no real key press is needed.
    os.sendMessage(form, WM_HOTKEY, c.hotKey, 0);
    // Exactly one message: the media command replaces the hot key and does not come in addition to
    // it.
    ASSERT_EQ(seen.size(), 1u) << c.hotKey;
    EXPECT_EQ(seen[0], c.expected) << c.hotKey;
  }
  status.window = platform::Window();
  os.playerStatus(status);  // given up again
  // This registration succeeds only once the platform has let go of the key, and it is undone at
  // once so the key is free again.
  EXPECT_TRUE(RegisterHotKey(nullptr, 1, 0, VK_MEDIA_PLAY_PAUSE));
  UnregisterHotKey(nullptr, 1);
}

// getMessage answers 0 for the quit message and takes it off the queue. One left behind would end
// the message loop of a later test on this thread.
TEST_F(WindowsTest, QuitMessageEndsGetMessage) {
  os.postQuitMessage(0);
  platform::Message m;
  EXPECT_EQ(os.getMessage(m), 0);
  EXPECT_FALSE(os.peekMessage(m, true));
}

// recordingProc does nothing of its own with WM_CLOSE, so it is the default procedure that
// destroys the form.
TEST_F(WindowsTest, DefaultProcedureDestroysOnClose) {
  EXPECT_FALSE(os.isWindowVisible(form));  // created hidden
  EXPECT_EQ(os.windowStyle(form) & WS_POPUP, static_cast<std::uint32_t>(WS_POPUP));
  os.sendMessage(form, WM_CLOSE, 0, 0);
  EXPECT_FALSE(os.isWindow(form));
}

TEST_F(WindowsTest, MenuItemStates) {
  const platform::Menu menu = os.createPopupMenu();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(os.appendMenu(menu, MF_STRING, 101, "&Next"));
  ASSERT_TRUE(os.appendMenu(menu, MF_SEPARATOR, 0, std::nullopt));
  ASSERT_TRUE(os.appendMenu(menu, MF_STRING | MF_CHECKED, 102, "&Shuffle"));
  EXPECT_EQ(os.menuState(menu, 102, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // The call answers with the state before the change, hence MF_CHECKED here; the next line reads
  // the new state. enableMenuItem below works the same way.
  EXPECT_EQ(os.checkMenuItem(menu, 102, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(os.menuState(menu, 102, MF_BYCOMMAND) & MF_CHECKED, 0);
  EXPECT_EQ(os.enableMenuItem(menu, 101, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(os.menuState(menu, 101, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  // -1 means that no item has this id, which differs from 0, an item with no flags set.
  EXPECT_EQ(os.menuState(menu, 999, MF_BYCOMMAND), -1);
  EXPECT_EQ(os.checkMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), -1);
  EXPECT_TRUE(os.destroyMenu(menu));
}

TEST_F(WindowsTest, NotificationIconRoundTrip) {
  // LR_SHARED leaves the icon with the system, so the test does not destroy it.
  const auto icon = platform::Icon(
      os.loadImage(os.moduleHandle(), "STOP", platform::ImageType::Icon, 16, 16, LR_SHARED));
  const std::string longTip(200, 't');  // the field takes 127 of them
  platform::TrayIconData data{.window = form,
                              .id = 0,
                              .flags = NIF_MESSAGE | NIF_ICON | NIF_TIP,
                              .callbackMessage = 0x0813,
                              .icon = icon,
                              .tip = longTip};
  EXPECT_TRUE(os.shellNotifyIcon(platform::TrayAction::Add, data));
  data.tip = "Stop";
  EXPECT_TRUE(os.shellNotifyIcon(platform::TrayAction::Modify, data));
  EXPECT_TRUE(os.shellNotifyIcon(platform::TrayAction::Delete, data));
  EXPECT_FALSE(os.shellNotifyIcon(platform::TrayAction::Modify, data));  // gone
}

}  // namespace
