/*
 * Follows a form's tray icon from its addition at definition, through changes of picture and tip
 * and a restart of the shell, to its removal. The recording platform keeps the shell calls and
 * icon releases, so tests can compare what was sent with what the simulated tray shows. Mouse
 * input is either handed straight to trayNotification or queued by a simulated click and delivered
 * by PROCESSMESSAGES. Tests that install an icon loader or a wheel handler take it out again
 * before they end.
 */
#include "framework/tray/tray_icon.h"

#include <gtest/gtest.h>

#include "framework/tray/menus.h"
#include "framework/tray/properties.h"
#include "tray_fixture.h"

namespace tray_test {
namespace {

using platform::TrayAction;
using tvx::GETPROPERTY;
using tvx::SETPROPERTY;
using tvx::Value;

class TrayIcon : public TrayFixture {};

// Id, flags and callback message must be the same for adding, changing and deleting; only action,
// window and tip vary. The picture is not compared here, so callers look at it themselves.
void expectRecord(const RecordingSim::ShellCall& call, TrayAction action, platform::Window window,
                  const std::string& tip) {
  EXPECT_EQ(call.action, action);
  EXPECT_EQ(call.data.window, window);
  EXPECT_EQ(call.data.id, 0u);
  EXPECT_EQ(call.data.flags, 7u);
  EXPECT_EQ(call.data.callbackMessage, 2067u);
  EXPECT_EQ(call.data.tip, tip);
}

TEST_F(TrayIcon, IsAddedAtDefinitionAndItsIconReleasedAtOnce) {
  const platform::Window window = defineMainForm();
  ASSERT_EQ(os.shellCalls.size(), 1u);
  expectRecord(os.shellCalls[0], TrayAction::Add, window, "Stop (nothing to play)");
  ASSERT_TRUE(os.shellCalls[0].data.icon);
  // Comparing with a list of one element shows that the icon handed to the shell was released
  // exactly once and that no other was.
  EXPECT_EQ(os.destroyedIcons, std::vector<platform::Icon>{os.shellCalls[0].data.icon});
  EXPECT_EQ(os.objects(sim::kHost).icons, 0);
  ASSERT_TRUE(os.trayIcon(window).has_value());
  EXPECT_EQ(os.trayIcon(window)->iconName, "STOP");
}

TEST_F(TrayIcon, EveryChangeSendsPictureAndTipTogether) {
  const platform::Window window = defineMainForm();
  SETPROPERTY("Form_1", "NotifyTooltip", "My Song (3'07)");
  SETPROPERTY("form_1", "notifyicon", "PAUSE");

  // One addition and one call for each of the two changes.
  ASSERT_EQ(os.shellCalls.size(), 3u);
  expectRecord(os.shellCalls[1], TrayAction::Modify, window, "My Song (3'07)");
  // The change of picture sends the tip along again, so the record is complete whichever part
  // changed.
  expectRecord(os.shellCalls[2], TrayAction::Modify, window, "My Song (3'07)");
  EXPECT_EQ(os.trayIcon(window)->iconName, "PAUSE");
  EXPECT_EQ(os.trayIcon(window)->tip, "My Song (3'07)");
  EXPECT_EQ(GETPROPERTY("Form_1", "NotifyIcon"), Value("PAUSE"));
  EXPECT_EQ(GETPROPERTY("Form_1", "NotifyTooltip"), Value("My Song (3'07)"));
  EXPECT_EQ(os.objects(sim::kHost).icons, 0);
}

TEST_F(TrayIcon, LongTipIsStoredWholeAndSentCut) {
  const platform::Window window = defineMainForm();
  const std::string longTip(200, 'x');
  SETPROPERTY("Form_1", "NotifyTooltip", longTip);
  // Of 200 characters the shell gets the first 127, while the getter below still returns all 200.
  EXPECT_EQ(os.trayIcon(window)->tip, std::string(127, 'x'));
  EXPECT_EQ(tvx::GETNOTIFYICONTOOLTIP("Form_1"), longTip);
}

TEST_F(TrayIcon, PictureThatLoadsNothingIsSentAsNoIcon) {
  defineMainForm();
  // Installed after the form is defined, so the addition uses the normal loader and only the
  // change below meets an empty icon.
  tvx::setTrayIconLoader([](std::uintptr_t, const std::string&) { return platform::Icon{}; });
  const std::size_t released = os.destroyedIcons.size();
  SETPROPERTY("Form_1", "NotifyIcon", "NOSUCH");
  tvx::setTrayIconLoader(nullptr);
  EXPECT_FALSE(os.shellCalls.back().data.icon);
  // With no icon loaded there is nothing to release, so the count must not move.
  EXPECT_EQ(os.destroyedIcons.size(), released);
  // The name is stored even though its picture could not be loaded.
  EXPECT_EQ(tvx::GETNOTIFYICONNAME("Form_1"), "NOSUCH");
}

TEST_F(TrayIcon, ApplicationLoaderReplacesTheDefault) {
  std::vector<std::string> asked;
  // Installed before the form is defined, so it is asked for the first picture, "STOP", as well as
  // for the later one.
  tvx::setTrayIconLoader([&](std::uintptr_t instance, const std::string& name) {
    asked.push_back(name);
    return platform::Icon{platform::os().loadImage(instance, name, platform::ImageType::Icon, 16,
                                                   16, platform::LR_SHARED)};
  });
  const platform::Window window = defineMainForm();
  SETPROPERTY("Form_1", "NotifyIcon", "MAIN");
  // The loader refers to a local list, so it must not outlive this test.
  tvx::setTrayIconLoader(nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"STOP", "MAIN"}));
  EXPECT_EQ(os.trayIcon(window)->iconName, "MAIN");
}

TEST_F(TrayIcon, ComesBackWithItsCurrentPictureAndTipWhenTheShellRestarts) {
  const platform::Window window = defineMainForm();
  SETPROPERTY("Form_1", "NotifyTooltip", "My Song (3'07)");
  SETPROPERTY("Form_1", "NotifyIcon", "PAUSE");
  const std::size_t before = os.shellCalls.size();

  os.restartShell();
  ASSERT_FALSE(os.trayIcon(window).has_value());
  // The icon stays missing until the form handles its messages; only then is it put back.
  tvx::PROCESSMESSAGES();

  // A single addition restores everything. The new shell does not know the icon, so a change would
  // have nothing to work on.
  ASSERT_EQ(os.shellCalls.size(), before + 1);
  expectRecord(os.shellCalls.back(), TrayAction::Add, window, "My Song (3'07)");
  ASSERT_TRUE(os.trayIcon(window).has_value());
  EXPECT_EQ(os.trayIcon(window)->iconName, "PAUSE");
  EXPECT_EQ(os.trayIcon(window)->tip, "My Song (3'07)");
  EXPECT_EQ(os.objects(sim::kHost).icons, 0);

  // Once the icon is removed, a later restart brings nothing back.
  tvx::ACTIVATEWINDOW(tvx::List{"Form_1"}, true);
  // Releasing the main form ends the program, which the simulation turns into an exception, so the
  // test can carry on and look at the tray.
  EXPECT_THROW(tvx::DOMETHOD("Form_1", "Release"), sim::ProcessExit);
  // Counted after the release, so the removal itself is already included.
  const std::size_t released = os.shellCalls.size();
  os.restartShell();
  tvx::PROCESSMESSAGES();
  EXPECT_EQ(os.shellCalls.size(), released);
  EXPECT_FALSE(os.trayIcon(window).has_value());
}

TEST_F(TrayIcon, CursorPositionIsRowThenColumn) {
  // Given as x 300, y 200; the result below starts with the row, so it reads 200, 300.
  os.setCursorPos({300, 200});
  EXPECT_EQ(tvx::GETCURSORPOS(), (tvx::List{200, 300}));
}

TEST_F(TrayIcon, RemovedForActiveFormsAtTheReleaseOfAll) {
  const platform::Window window = defineMainForm();
  // The form has to be active here, since the removal under test covers active forms.
  tvx::ACTIVATEWINDOW(tvx::List{"Form_1"}, true);
  EXPECT_THROW(tvx::DOMETHOD("Form_1", "Release"), sim::ProcessExit);
  expectRecord(os.shellCalls.back(), TrayAction::Delete, window, "");
  EXPECT_FALSE(os.shellCalls.back().data.icon);
  EXPECT_EQ(tvx::registry().Forms[0].NotifyIconName, "");
}

// The dispatcher's tray branch, message by message.
struct BranchCase {
  const char* what;
  // 0 is the form's own icon; a message with another id must have no effect.
  platform::WParam iconId;
  // For a tray message this parameter carries the mouse message itself.
  platform::LParam mouse;
  int clicks;
  int doubleClicks;
  bool menuShown;
};

class TrayBranch : public TrayFixture, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(TrayBranch, RunsTheActionOfTheGestureOnly) {
  const BranchCase& c = GetParam();
  int clicks = 0, doubleClicks = 0;
  const platform::Window window = defineMainForm([&] { ++clicks; }, [&] { ++doubleClicks; });
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUITEM({.caption = "E&xit"});
  tvx::ENDMENU();

  // Called directly, so that one message is judged alone, without the others that a real gesture
  // would bring.
  EXPECT_EQ(tvx::trayNotification(window, c.iconId, c.mouse), 0);
  EXPECT_EQ(clicks, c.clicks) << c.what;
  EXPECT_EQ(doubleClicks, c.doubleClicks) << c.what;
  EXPECT_EQ(os.trackings().size(), c.menuShown ? 1u : 0u) << c.what;
  // After the menu, one harmless message, so that the next menu takes the keyboard.
  std::vector<std::uint32_t> queued;
  platform::Message m;
  while (os.peekMessage(m, true)) queued.push_back(m.message);
  EXPECT_EQ(queued, c.menuShown ? std::vector<std::uint32_t>{platform::WM_NULL}
                                : std::vector<std::uint32_t>{})
      << c.what;
}

// Releases and the right double click do nothing, so a gesture made of several messages does not
// run an action twice.
INSTANTIATE_TEST_SUITE_P(
    Messages, TrayBranch,
    ::testing::Values(
        BranchCase{"left press", 0, platform::WM_LBUTTONDOWN, 1, 0, false},
        BranchCase{"left double click", 0, platform::WM_LBUTTONDBLCLK, 0, 1, false},
        BranchCase{"right press", 0, platform::WM_RBUTTONDOWN, 0, 0, true},
        BranchCase{"movement", 0, platform::WM_MOUSEMOVE, 0, 0, false},
        BranchCase{"left release", 0, platform::WM_LBUTTONUP, 0, 0, false},
        BranchCase{"right release", 0, platform::WM_RBUTTONUP, 0, 0, false},
        BranchCase{"right double click", 0, platform::WM_RBUTTONDBLCLK, 0, 0, false},
        BranchCase{"middle press", 0, platform::WM_MBUTTONDOWN, 0, 0, false},
        BranchCase{"left press, other icon", 1, platform::WM_LBUTTONDOWN, 0, 0, false},
        BranchCase{"right press, other icon", 7, platform::WM_RBUTTONDOWN, 0, 0, false}));

// The wheel reaches the handler the application sets, with its distance and
// direction; without one, or for another icon, nothing happens.
TEST_F(TrayIcon, TheWheelReachesTheHandlerWithItsDistance) {
  const platform::Window window = defineMainForm();
  // Packs the distance into the upper 16 bits and the wheel message into the lower 16. For -120
  // the upper half is 0xFF88, which the receiver must read as a signed number to get -120 back.
  auto wheel = [](int delta) {
    return static_cast<platform::LParam>(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16) |
        platform::WM_MOUSEWHEEL);
  };
  EXPECT_EQ(tvx::trayNotification(window, 0, wheel(120)), 0);  // no handler yet
  std::vector<int> turns;
  tvx::setTrayWheelHandler([&](platform::Window w, int delta) {
    EXPECT_EQ(w, window);
    turns.push_back(delta);
  });
  // -360 has to arrive as one call with the full distance, not as three turns of -120.
  for (int delta : {120, -120, -360}) tvx::trayNotification(window, 0, wheel(delta));
  tvx::trayNotification(window, 3, wheel(120));
  tvx::setTrayWheelHandler({});
  // With the handler taken out this turn is dropped, so the list below still holds three entries.
  tvx::trayNotification(window, 0, wheel(120));
  EXPECT_EQ(turns, (std::vector<int>{120, -120, -360}));
}

TEST_F(TrayIcon, ClickActionRunsAsAWindowEventOfTheForm) {
  tvx::EventInfo during;
  // The event is copied while the action runs, because it is restored afterwards; the last
  // expectation checks that.
  const platform::Window window = defineMainForm([&] { during = tvx::registry().Event; });
  tvx::trayNotification(window, 0, platform::WM_LBUTTONDOWN);
  EXPECT_EQ(during.EventObjectKind, "W");
  EXPECT_EQ(during.EventFormName, "Form_1");
  EXPECT_EQ(during.EventControlName, "");
  EXPECT_EQ(during.EventType, "");
  // Form indexes count from 1, although the first form sits at Forms[0].
  EXPECT_EQ(during.EventFormIndex, 1);
  EXPECT_EQ(tvx::registry().Event.EventObjectKind, "");
}

TEST_F(TrayIcon, DoubleClickGestureRunsEachActionOnce) {
  int clicks = 0, doubleClicks = 0;
  defineMainForm([&] { ++clicks; }, [&] { ++doubleClicks; });
  // Queues the whole gesture, which begins with an ordinary press. That press runs the click
  // action, so one click is expected beside the double click.
  ASSERT_TRUE(os.trayClick(sim::TrayMouse::Double));
  tvx::PROCESSMESSAGES();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubleClicks, 1);
}

TEST_F(TrayIcon, RightPressShowsTheTrayMenuAtTheCursor) {
  const platform::Window window = defineMainForm();
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUITEM({.caption = "E&xit"});
  tvx::ENDMENU();
  os.setCursorPos({640, 480});
  ASSERT_TRUE(os.trayClick(sim::TrayMouse::Right));
  tvx::PROCESSMESSAGES();

  ASSERT_EQ(os.trackings().size(), 1u);
  const sim::MenuTracking shown = os.trackings()[0];
  EXPECT_EQ(shown.menu, tvx::registry().Forms[0].NotifyMenuHandle);
  EXPECT_EQ(shown.owner, window);
  EXPECT_EQ(shown.x, 640);
  EXPECT_EQ(shown.y, 480);
  EXPECT_EQ(shown.flags, 0u);
  // The owner must be in the foreground, or Windows would not close the menu when the user clicks
  // elsewhere.
  EXPECT_EQ(os.foregroundWindow(), window);
}

TEST_F(TrayIcon, RightPressShowsNothingWithoutMenuOrWhenContextMenusAreOff) {
  const platform::Window window = defineMainForm();
  tvx::trayNotification(window, 0, platform::WM_RBUTTONDOWN);
  EXPECT_TRUE(os.trackings().empty());

  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUITEM({.caption = "E&xit"});
  tvx::ENDMENU();
  // The menu exists by now, so only this switch can keep it from showing. Each test has its own
  // process state, so the switch needs no resetting.
  tvx::registry().ShowContextMenus = false;
  tvx::trayNotification(window, 0, platform::WM_RBUTTONDOWN);
  EXPECT_TRUE(os.trackings().empty());
}

}  // namespace
}  // namespace tray_test
