// Releasing: one form through its posted close, and all forms at the end of the process.
#include <set>

#include "core_fixture.h"
#include "framework/errors/error_system.h"
#include "framework/services/shell.h"
#include "framework/tray/properties.h"
#include "platform/constants.h"

namespace coretest {
namespace {

using runtime::List;
using runtime::Value;

// Follows the release of forms from the call to the end of the process. Four forms are defined
// with release actions that write to a shared log, and the tests compare that log, the tray icons,
// the window messages and the way the process ended. Releasing the main form runs the actions of
// the active forms and exits; releasing another form only posts a close, which takes effect once
// messages are processed. Derived fixtures repeat this with failing actions and with calls that
// must be refused.
class ReleaseTest : public CoreTest {
 protected:
  // Main form and two more, each release action logging its form and event type.
  void defineThree() {
    // Wraps the current seam and does not replace it: the capture copies the old function before
    // the assignment, and calling it keeps the simulated icon really removed.
    tvx::formSeams().removeTrayIcon =
        [this, remove = tvx::formSeams().removeTrayIcon](platform::Window w) {
          // Logged before the removal, and it needs the form's record to be still findable by its
          // handle.
          log_.push_back("tray " + tvx::form(tvx::findFormByHandle(w)).Name);
          remove(w);
        };
    for (const char* name : {"Form_1", "Form_2", "Form_3", "Form_4"}) {
      tvx::WindowDefinition d = std::string(name) == "Form_1" ? mainForm() : standardForm(name);
      // Capturing the pointer by value is enough, since it points to a string literal that
      // outlives the loop.
      d.releaseAction = [this, name] {
        // Written before a possible failure, so an action that fails still counts as having run.
        log_.push_back(std::string("release ") + name + " " + tvx::registry().Event.EventType);
        if (failIn_.contains(name)) failure_();
      };
      define(d);
    }
    // With true the call returns at once; with false it would stay in the message loop.
    tvx::ACTIVATEWINDOW(List{"Form_1"}, true);
    tvx::ACTIVATEWINDOW(List{"Form_3"}, true);  // activation order is not release order
    tvx::ACTIVATEWINDOW(List{"Form_2"}, true);  // Form_4 stays inactive
  }
  std::vector<std::string> log_;
  std::set<std::string> failIn_;
  std::function<void()> failure_;
};

TEST_F(ReleaseTest, ReleasingTheMainFormRunsEveryActiveReleaseOnceAndEndsWithZero) {
  defineThree();
  // Drops what defining and activating sent, so only messages from the release are examined.
  sim_.clearMessageLogs();
  // Taken before the release, while the windows can still be listed.
  const auto windows = sim_.windows();
  Ending e = run([] { tvx::RELEASEWINDOW("form_1"); });
  ASSERT_EQ(e.kind, Ending::Kind::Exited);
  EXPECT_EQ(e.exitCode, 0);
  // The order is that of definition, not activation. The main form's icon goes right after its own
  // action, and the inactive Form_4 has no entry.
  EXPECT_EQ(log_, (std::vector<std::string>{"release Form_1 WINDOW_RELEASE", "tray Form_1",
                                            "release Form_2 WINDOW_RELEASE",
                                            "release Form_3 WINDOW_RELEASE"}));
  // The process ends without destroying its windows one by one, so no window may receive
  // WM_DESTROY.
  for (const auto& w : windows) {
    for (const auto& m : sim_.messageLog(w.handle)) EXPECT_NE(m.message, platform::WM_DESTROY);
  }
  EXPECT_TRUE(sim_.trayIcons().empty());
}

// However a release action fails, the other forms are released and the tray
// icon goes before the process ends.
struct ReleaseFailure {
  const char* label;
  // The forms whose release action calls failure after logging itself.
  std::set<std::string> failIn;
  std::function<void()> failure;
};

class FailingReleaseTest : public ReleaseTest,
                           public ::testing::WithParamInterface<ReleaseFailure> {};

TEST_P(FailingReleaseTest, DoesNotStopTheOthersAndRemovesTheTrayIcon) {
  tvx::ERRORSYS();  // the real error path, which releases all forms again
  failIn_ = GetParam().failIn;
  failure_ = GetParam().failure;
  defineThree();
  Ending e = run([] { tvx::RELEASEWINDOW("Form_1"); });
  ASSERT_EQ(e.kind, Ending::Kind::Exited);
  // The same log as without a failure: although the error path starts a release of all forms
  // again, no action runs twice.
  EXPECT_EQ(log_, (std::vector<std::string>{"release Form_1 WINDOW_RELEASE", "tray Form_1",
                                            "release Form_2 WINDOW_RELEASE",
                                            "release Form_3 WINDOW_RELEASE"}));
  EXPECT_TRUE(sim_.trayIcons().empty());
}

// Covers a C++ exception, an error raised by the framework within an action, and a second action
// failing after the first already has.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailingReleaseTest,
    ::testing::Values(
        ReleaseFailure{"exception", {"Form_1"}, [] { throw std::runtime_error("disk full"); }},
        ReleaseFailure{"error_inside", {"Form_1"}, [] { tvx::GETPROPERTY("Nope", "Name"); }},
        ReleaseFailure{
            "two_failures", {"Form_1", "Form_2"}, [] { tvx::GETPROPERTY("Nope", "Name"); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Only the icon is checked here; whether the other actions still run after such an exit is left
// open.
TEST_F(ReleaseTest, AReleaseActionThatEndsTheProcessLeavesNoTrayIcon) {
  failIn_ = {"Form_1"};
  failure_ = [] { tvx::EXITPROCESS(0); };
  defineThree();
  Ending e = run([] { tvx::RELEASEWINDOW("Form_1"); });
  ASSERT_EQ(e.kind, Ending::Kind::Exited);
  EXPECT_TRUE(sim_.trayIcons().empty());
}

TEST_F(ReleaseTest, ReleasingAnotherFormClosesAndDestroysItThroughTheDispatcher) {
  defineThree();
  const platform::Window w = tvx::GETFORMHANDLE("Form_2");
  sim_.clearMessageLogs();
  // Returns with the close merely posted; PROCESSMESSAGES delivers it, and the release action runs
  // then.
  tvx::RELEASEWINDOW("Form_2");
  tvx::PROCESSMESSAGES();
  const auto seen = messagesSeen(w);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), platform::WM_CLOSE);
  EXPECT_EQ(sim_.messageLog(w).front().lParam, 1);
  EXPECT_EQ(seen.back(), platform::WM_DESTROY);
  // One entry only: the other forms are untouched, and no tray icon is removed for this one.
  EXPECT_EQ(log_, (std::vector<std::string>{"release Form_2 WINDOW_RELEASE"}));
  EXPECT_FALSE(tvx::ISWINDOWDEFINED("Form_2"));
  // Form_2 was defined second, so it held slot 2. The record stays in the table, marked as
  // deleted.
  EXPECT_TRUE(tvx::form(2).Deleted);
  EXPECT_EQ(tvx::registry().InteractiveCloseMode, 1);
  // Its slot is the next form's.
  define(standardForm("Form_5"));
  // Slot 2 and not 5, although four forms were defined before it.
  EXPECT_EQ(tvx::GETFORMINDEX("Form_5"), 2);
}

TEST_F(ReleaseTest, TheMainLoopRunsUntilTheReleaseOfTheMainFormEndsTheProcess) {
  std::vector<std::string> log;
  // Runs the program as a simulated process of its own, because the blocking activation would
  // otherwise hold up the test.
  const sim::ProcessId id =
      sim_.start({(folder_ / "sonvel").string(), {}, {}, {}}, [&log](const auto&) {
        tvx::ERRORSYS();
        tvx::WindowDefinition d = mainForm();
        d.initAction = [&log] { log.push_back("init " + tvx::registry().Event.EventType); };
        d.releaseAction = [&log] { log.push_back("release " + tvx::registry().Event.EventType); };
        tvx::DEFINEWINDOW(d);
        tvx::ENDWINDOW();
        addMenuItem(tvx::registry().MainWindowHandle, "Exit", 100,
                    [] { tvx::RELEASEWINDOW("Form_1"); });
        // Enters the message loop. Releasing the main form exits from inside it, so the entry
        // after this call must never appear in the log.
        tvx::ACTIVATEWINDOW(List{"Form_1"}, false);
        log.push_back("the loop ended");
      });
  // Still running means the program is waiting in its loop.
  ASSERT_TRUE(sim_.running(id));
  const platform::Window main = sim_.findWindow("Form_1", id);
  ASSERT_TRUE(sim_.trayIcon(main));
  // 100 is the id of the Exit item, so this acts like choosing it from the menu.
  sim_.postMessage(main, platform::WM_COMMAND, 100, 0);
  sim_.settle();
  EXPECT_EQ(sim_.status(id).kind, sim::ExitStatus::Kind::Exited);
  EXPECT_EQ(sim_.status(id).code, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"init WINDOW_INIT", "release WINDOW_RELEASE"}));
  for (const auto& m : sim_.messageLog(main)) EXPECT_NE(m.message, platform::WM_DESTROY);
  EXPECT_TRUE(sim_.trayIcons().empty());
}

// The window goes away without any RELEASEWINDOW call, yet the process must still exit with 0.
TEST_F(ReleaseTest, ADestroyedMainWindowStillReleasesEveryForm) {
  defineThree();
  Ending e = run([this] { sim_.destroyWindow(tvx::GETFORMHANDLE("Form_1")); });
  ASSERT_EQ(e.kind, Ending::Kind::Exited);
  EXPECT_EQ(e.exitCode, 0);
  // Three release actions and one tray removal; their order is not checked here.
  EXPECT_EQ(log_.size(), 4u);
}

// A release call that must be refused, with the message expected for it.
struct ReleaseCheck {
  const char* label;
  std::function<void()> release;
  const char* text;
};

class ReleaseCheckTest : public ReleaseTest, public ::testing::WithParamInterface<ReleaseCheck> {};

TEST_P(ReleaseCheckTest, EndsTheProgramWithItsText) {
  tvx::ERRORSYS();
  defineThree();
  const std::string box = frameworkError(GetParam().release);
  EXPECT_NE(box.find(std::string(GetParam().text) + " Program terminated."), std::string::npos)
      << box;
}

// Sets only the event fields that describe a running release, so a refusal can be tested without
// being inside a real action.
void inReleaseOf(int slot) {
  tvx::registry().Event.EventType = "WINDOW_RELEASE";
  tvx::registry().Event.EventObjectIndex = slot;
}

// Shared by three cases. The closing " Program terminated." is added by the test and must not be
// repeated here.
const char* const kInOwnRelease =
    "Release a window in its own ON RELEASE procedure or release the Main Window in any ON "
    "RELEASE procedure is not allowed.";

// Slots follow the order of definition, so 2 stands for Form_2 and 3 for Form_3. The second row
// relies on Form_4 never being activated.
const ReleaseCheck kReleaseChecks[] = {
    {"undefined", [] { tvx::RELEASEWINDOW("Nope"); }, "Window: Nope is not defined."},
    {"inactive", [] { tvx::RELEASEWINDOW("Form_4"); }, "Window: Form_4 is not active."},
    {"own_release",
     [] {
       inReleaseOf(2);
       tvx::RELEASEWINDOW("Form_2");
     },
     kInOwnRelease},
    {"main_in_a_release",
     [] {
       inReleaseOf(2);
       tvx::RELEASEWINDOW("Form_1");
     },
     kInOwnRelease},
    {"all_in_a_release",
     [] {
       inReleaseOf(3);
       tvx::RELEASEALLWINDOWS();
     },
     kInOwnRelease},
};

INSTANTIATE_TEST_SUITE_P(Checks, ReleaseCheckTest, ::testing::ValuesIn(kReleaseChecks),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace coretest
