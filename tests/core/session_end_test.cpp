// The end of the session: the query is always answered yes, and its end releases
// every form as a close of the main window from outside does.
#include "core_fixture.h"
#include "framework/core/events.h"
#include "platform/constants.h"
#include "runtime/routines.h"

namespace coretest {
namespace {

using namespace platform;
using runtime::List;
using runtime::Value;

// Sends the session messages to the main form or another one and watches the result, the log and
// how the process ends. Both forms are active and log their release, and the removal of the tray
// icon is logged as well. The events routine is either the dispatcher itself or FRONT, which calls
// the dispatcher but drops its answer. Tests can hang extra work on the release actions through
// duringRelease_.
class SessionEndTest : public CoreTest {
 protected:
  void SetUp() override {
    tvx::formSeams().removeTrayIcon = [this, remove = tvx::formSeams().removeTrayIcon](Window w) {
      log_.push_back("tray " + tvx::form(tvx::findFormByHandle(w)).Name);
      remove(w);
    };
    for (const char* name : {"Form_1", "Form_2"}) {
      tvx::WindowDefinition d = std::string(name) == "Form_1" ? mainForm() : standardForm(name);
      d.releaseAction = [this, name] {
        log_.push_back(std::string("release ") + name);
        // Looked up when the action runs, so a test can set the hook after the forms are defined.
        if (duringRelease_) duringRelease_();
      };
      define(d);
      tvx::ACTIVATEWINDOW(List{name}, true);
    }
    main_ = tvx::GETFORMHANDLE("Form_1");
    other_ = tvx::GETFORMHANDLE("Form_2");
    // In front of the dispatcher as the player's routine is: it passes on and answers 0.
    runtime::registerRoutine("FRONT", [](const runtime::Args& a) -> Value {
      // The arguments arrive as whole numbers and are turned back into platform types. The
      // dispatcher's result is ignored on purpose, to make the outer answer independent of it.
      tvx::EVENTS(Window(static_cast<std::uintptr_t>(a[0].whole())),
                  static_cast<std::uint32_t>(a[1].whole()), static_cast<WParam>(a[2].whole()),
                  static_cast<LParam>(a[3].whole()));
      return 0;
    });
  }
  const std::vector<std::string> releasedAll = {"release Form_1", "tray Form_1", "release Form_2"};
  Window main_, other_;
  std::vector<std::string> log_;
  std::function<void()> duringRelease_;
};

TEST_F(SessionEndTest, TheQueryAnswersYesAndACancelledEndChangesNothing) {
  struct Case {
    const char* label;
    bool front;  // a routine in front of the dispatcher answering 0
    std::uint32_t message;
    WParam wParam;
    Window* to;
    LResult result;
  };
  // For WM_ENDSESSION a wParam of 0 means the session goes on after all. The query must yield 1
  // even where FRONT answers 0, so the routine's answer cannot be what counts.
  const Case cases[] = {
      {"query", false, WM_QUERYENDSESSION, 0, &main_, 1},
      {"query, routine in front", true, WM_QUERYENDSESSION, 0, &main_, 1},
      {"query to another form", false, WM_QUERYENDSESSION, 0, &other_, 1},
      {"end cancelled", false, WM_ENDSESSION, 0, &main_, 0},
      {"end cancelled, routine in front", true, WM_ENDSESSION, 0, &main_, 0},
  };
  for (const Case& c : cases) {
    tvx::SETEVENTSFUNC(c.front ? "FRONT" : "EVENTS");
    // A value no case expects, so a message that never gets an answer fails the check.
    LResult result = -1;
    Ending e = run([&] { result = sim_.sendMessage(*c.to, c.message, c.wParam, 0); });
    EXPECT_EQ(e.kind, Ending::Kind::Returned) << c.label;
    EXPECT_EQ(result, c.result) << c.label;
    EXPECT_TRUE(log_.empty()) << c.label;
    EXPECT_TRUE(sim_.trayIcon(main_)) << c.label;
  }
  EXPECT_EQ(tvx::EVENTS(main_, WM_QUERYENDSESSION, 0, 0), 1) << "the dispatcher's own answer";
  // With wParam 1 a real form would start the release and end the process; an unknown handle must
  // leave everything running.
  EXPECT_EQ(tvx::EVENTS(Window{0x999}, WM_ENDSESSION, 1, 0), 0) << "not a form: nothing";
}

struct EndCase {
  bool front;
  bool toOther;
};

class SessionEndReleaseTest : public SessionEndTest,
                              public ::testing::WithParamInterface<EndCase> {};

TEST_P(SessionEndReleaseTest, TheEndReleasesEveryFormAndEndsWithZero) {
  tvx::SETEVENTSFUNC(GetParam().front ? "FRONT" : "EVENTS");
  Ending e =
      run([this] { sim_.sendMessage(GetParam().toOther ? other_ : main_, WM_ENDSESSION, 1, 0); });
  EXPECT_EQ(e.kind, Ending::Kind::Exited);
  EXPECT_EQ(e.exitCode, 0);
  EXPECT_EQ(e.boxText, "");
  // The order is the same whichever form received the message.
  EXPECT_EQ(log_, releasedAll);
  EXPECT_TRUE(sim_.trayIcons().empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, SessionEndReleaseTest,
                         ::testing::Values(EndCase{false, false}, EndCase{true, false},
                                           EndCase{false, true}));

TEST_F(SessionEndTest, AnEndWhileAReleaseActionRunsLetsTheReleaseFinish) {
  duringRelease_ = [this] {
    // Sent from inside a running release. Reaching the log line at all shows that the nested
    // message returned and did not end the process.
    log_.push_back("answer " + std::to_string(sim_.sendMessage(main_, WM_ENDSESSION, 1, 0)));
  };
  Ending e = run([] { tvx::RELEASEWINDOW("Form_1"); });
  EXPECT_EQ(e.kind, Ending::Kind::Exited);
  EXPECT_EQ(e.boxText, "") << "no framework error";
  // The hook runs in both release actions, hence two answers. Each form is still released once,
  // and the icon goes in its usual place.
  EXPECT_EQ(log_, (std::vector<std::string>{"release Form_1", "answer 0", "tray Form_1",
                                            "release Form_2", "answer 0"}));
}

}  // namespace
}  // namespace coretest
