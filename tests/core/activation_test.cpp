// Activation: the init action and its context, pumping, groups, nesting, the checks.
#include "core_fixture.h"
#include "platform/constants.h"

namespace coretest {
namespace {

using runtime::List;
using runtime::Value;

// Flattens the event context to type/kind/index/form/control, so one comparison covers all five
// fields. With empty texts and index 0 it reads "//0//", which the tests use as the sign that no
// event is being handled.
std::string contextText() {
  const auto& e = tvx::registry().Event;
  return e.EventType + "/" + e.EventObjectKind + "/" + std::to_string(e.EventObjectIndex) + "/" +
         e.EventFormName + "/" + e.EventControlName;
}

using ActivationTest = CoreTest;

TEST_F(ActivationTest, InitActionRunsAsWindowInitWithTheContextPushedAndPopped) {
  std::vector<std::string> seen;
  std::size_t depthInside = 0;
  tvx::WindowDefinition d = mainForm();
  d.initAction = [&] {
    seen.push_back(contextText());
    // Read from inside the action: the one entry is the context that was current before it. The
    // checks below expect it to be popped again once the activation returns.
    depthInside = tvx::registry().EventInfoStack.size();
  };
  const platform::Window w = defineMain(d);
  sim_.postMessage(w, platform::WM_USER + 7, 0, 0);  // handled before the init action

  // The flag true makes the call return without entering a message loop, so the checks can follow
  // directly. Many tests here rely on that.
  tvx::ACTIVATEWINDOW(List{"Form_1"}, true);

  EXPECT_EQ(seen, (std::vector<std::string>{"WINDOW_INIT/W/1/Form_1/"}));
  EXPECT_EQ(depthInside, 1u);
  EXPECT_EQ(contextText(), "//0//");
  EXPECT_TRUE(tvx::registry().EventInfoStack.empty());
  EXPECT_TRUE(tvx::registry().MainActivated);
  EXPECT_TRUE(tvx::ISWINDOWACTIVE("Form_1"));
  EXPECT_FALSE(sim_.window(w)->visible);  // NoShow
  EXPECT_EQ(messagesSeen(w).back(), platform::WM_USER + 7);
}

TEST_F(ActivationTest, WithoutNoWaitTheLoopRunsUntilAQuitMessage) {
  tvx::WindowDefinition d = mainForm();
  // Queues the quit from inside the activation, so the loop that starts after the init action
  // finds it and ends. With an empty queue the run would end as Stalled instead of Returned.
  d.initAction = [] { platform::os().postQuitMessage(0); };
  defineMain(d);
  // A value that is no flag does not count as "do not wait", so the loop is entered just as
  // without the argument.
  EXPECT_EQ(run([] { tvx::ACTIVATEWINDOW(List{"Form_1"}, Value("not a flag")); }).kind,
            Ending::Kind::Returned);
}

TEST_F(ActivationTest, PumpingTakesAPendingQuitMessageAndLosesIt) {
  defineMain();
  sim_.postQuitMessage(0);
  // PROCESSMESS answers true when it took a message and false on an empty queue. The quit is
  // consumed here like an ordinary message, so a loop started later would not see it.
  EXPECT_TRUE(tvx::PROCESSMESS());
  EXPECT_FALSE(tvx::PROCESSMESS());
  platform::Message m;
  EXPECT_FALSE(sim_.peekMessage(m, false));
}

TEST_F(ActivationTest, AnActionThatPumpsSeesItsOwnContextAgain) {
  std::vector<std::string> seen;
  tvx::WindowDefinition d = mainForm();
  d.initAction = [&] {
    const platform::Window main = tvx::registry().MainWindowHandle;
    // The high word of 42 is zero and lParam is 0, which makes this a menu command for id 42, the
    // id given to Item_1 below.
    platform::os().postMessage(main, platform::WM_COMMAND, 42, 0);
    tvx::PROCESSMESSAGES();  // runs the menu item inside this action
    seen.push_back(contextText());
  };
  const platform::Window w = defineMain(d);
  // Comes after the definition because it needs the window, and before the activation because the
  // init action posts this item's command. Its text is logged first, since it runs nested inside
  // the init action.
  addMenuItem(w, "Item_1", 42, [&] { seen.push_back(contextText()); });
  tvx::ACTIVATEWINDOW(List{"Form_1"}, true);
  // A control event keeps the event type it found.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"WINDOW_INIT/C/1/Form_1/Item_1", "WINDOW_INIT/W/1/Form_1/"}));
  EXPECT_EQ(contextText(), "//0//");
}

TEST_F(ActivationTest, FormsActivatedTogetherShareAGroupThatTheLastDestroyEnds) {
  // Fixes the clock because the group number is computed from it: 10:20 is 620 minutes, with 30
  // seconds 37230, times 100 plus 45 gives 3723045.
  sim_.setLocalTime({2026, 1, 2, 10, 20, 30, 45});
  defineMain();
  const platform::Window a = define(standardForm("Form_2"));
  const platform::Window b = define(standardForm("Form_3"));
  tvx::ACTIVATEWINDOW(List{"Form_1"}, true);
  tvx::ACTIVATEWINDOW(List{"Form_2", "Form_3"}, true);

  const int group = ((10 * 60 + 20) * 60 + 30) * 100 + 45;
  EXPECT_EQ(tvx::form(2).ActivationId, group);
  EXPECT_EQ(tvx::form(3).ActivationId, group);
  EXPECT_TRUE(sim_.window(a)->visible);

  // Empties the whole queue even after a quit is found, so a second call reports just what was
  // queued since the first.
  auto quitQueued = [this] {
    platform::Message m;
    bool quit = false;
    while (sim_.peekMessage(m, true)) quit = quit || m.message == platform::WM_QUIT;
    return quit;
  };
  // Form_3 still belongs to the group, so no quit may be queued yet. Destroying it as the last
  // member queues the one that ends the group's loop.
  sim_.destroyWindow(a);
  EXPECT_FALSE(quitQueued());
  EXPECT_FALSE(tvx::ISWINDOWDEFINED("Form_2"));
  sim_.destroyWindow(b);
  EXPECT_TRUE(quitQueued());
}

TEST_F(ActivationTest, GroupNumbersAreNeverZeroAndNeverShared) {
  sim_.setLocalTime({2026, 1, 2, 0, 0, 0, 0});  // midnight: the time gives 0
  defineMain();
  // Form_1 holds slot 1, so these take slots 2 to 5: form(2) stands for the first group and
  // form(4) for the second.
  for (const char* name : {"F2", "F3", "F4", "F5"}) define(standardForm(name));
  tvx::ACTIVATEWINDOW(List{"Form_1"}, true);
  tvx::ACTIVATEWINDOW(List{"F2", "F3"}, true);
  tvx::ACTIVATEWINDOW(List{"F4", "F5"}, true);  // the clock has not moved
  // 0 is also the ActivationId of a form that was defined but not activated, so a group at
  // midnight needs another number. The second group starts from the same clock value and must
  // still differ.
  EXPECT_NE(tvx::form(2).ActivationId, 0);
  EXPECT_NE(tvx::form(4).ActivationId, 0);
  EXPECT_NE(tvx::form(2).ActivationId, tvx::form(4).ActivationId);
}

TEST_F(ActivationTest, ActivateAllShowsOnlyTheMainFormAndActivatesEveryForm) {
  defineMain();
  define(standardForm("Form_2"));
  define(standardForm("Form_3"));
  // ACTIVATEALLWINDOWS takes no flag to skip its loop, so with nothing queued it ends as Stalled.
  // run() catches that, and the records can be read afterwards.
  EXPECT_EQ(run([] { tvx::ACTIVATEALLWINDOWS(); }).kind, Ending::Kind::Stalled);  // its loop waits
  for (int slot : {1, 2, 3}) EXPECT_TRUE(tvx::form(slot).Active) << slot;
  // The activation overrides the definitions: the main form was defined hidden and is now shown,
  // while the others were defined as shown and with noAutoRelease false, yet end up with the
  // opposite settings.
  EXPECT_FALSE(tvx::form(1).NoShow);
  EXPECT_TRUE(tvx::form(1).AutoRelease);
  EXPECT_TRUE(tvx::form(2).NoShow);
  EXPECT_FALSE(tvx::form(3).AutoRelease);
  EXPECT_TRUE(sim_.window(tvx::form(1).Handle)->visible);
  EXPECT_FALSE(sim_.window(tvx::form(2).Handle)->visible);
}

// One refused activation. `before` builds the state, `activate` makes the call that must fail, and
// `text` is the message without its closing " Program terminated.". The label becomes part of the
// test name, so it must be unique and hold just letters, digits and underscores.
struct ActivationCheck {
  const char* label;
  std::function<void()> before;
  std::function<void()> activate;
  const char* text;
};

class ActivationCheckTest : public CoreTest,
                            public ::testing::WithParamInterface<ActivationCheck> {};

TEST_P(ActivationCheckTest, EndsTheProgramWithItsText) {
  const auto& c = GetParam();
  // Both steps run inside the guarded call. A different error in `before` is caught as well, but
  // its text would not match, and an ending other than an exit gives "" and fails too.
  const std::string box = frameworkError([&] {
    c.before();
    c.activate();
  });
  EXPECT_NE(box.find(std::string(c.text) + " Program terminated."), std::string::npos) << box;
}

// A free function that calls the framework directly, because the table entries have no fixture
// whose define() they could use.
void mainAndSecond() {
  tvx::DEFINEWINDOW(mainForm());
  tvx::ENDWINDOW();
  tvx::DEFINEWINDOW(standardForm("Form_2"));
  tvx::ENDWINDOW();
}

void mainActive() {
  mainAndSecond();
  tvx::ACTIVATEWINDOW(List{"Form_1"}, true);
}

void inEvent(const char* type) {
  mainActive();
  // Writes the event type straight into the context, which is enough to make the framework believe
  // it is inside that event. The main form has to be active by then, or the rule about activating
  // it first could answer instead.
  tvx::registry().Event.EventType = type;
}

const ActivationCheck kActivationChecks[] = {
    {"in_release", [] { inEvent("WINDOW_RELEASE"); },
     [] { tvx::ACTIVATEWINDOW(List{"Form_2"}, true); },
     "ACTIVATE WINDOW: activate windows within an ON RELEASE window procedure is not allowed."},
    {"definition_open", [] { tvx::DEFINEWINDOW(mainForm()); },
     [] { tvx::ACTIVATEWINDOW(List{"Form_1"}, true); },
     "ACTIVATE WINDOW: DEFINE WINDOW Structure is not closed."},
    {"in_gotfocus", [] { inEvent("WINDOW_GOTFOCUS"); },
     [] { tvx::ACTIVATEWINDOW(List{"Form_2"}, true); },
     "ACTIVATE WINDOW / Activate(): Not allowed in window's GOTFOCUS event procedure."},
    {"in_lostfocus", [] { inEvent("WINDOW_LOSTFOCUS"); },
     [] { tvx::ACTIVATEWINDOW(List{"Form_2"}, true); },
     "ACTIVATE WINDOW / Activate(): Not allowed in window's LOSTFOCUS event procedure."},
    {"main_not_first", mainAndSecond, [] { tvx::ACTIVATEWINDOW(List{"Form_2"}, true); },
     "ACTIVATE WINDOW: Main Window must be activated in the first ACTIVATE WINDOW command."},
    {"main_twice", mainActive, [] { tvx::ACTIVATEWINDOW(List{"form_1"}, true); },
     "ACTIVATE WINDOW: Main Window already active."},
    {"form_twice", mainActive,
     [] {
       // This call succeeds; the repeated one is refused. The "main_twice" entry above also shows
       // that names match without regard to case, since it passes "form_1".
       tvx::ACTIVATEWINDOW(List{"Form_2"}, true);
       tvx::ACTIVATEWINDOW(List{"Form_2"}, true);
     },
     "Window: Form_2 already active."},
    {"non_modal_over_modal",
     [] {
       mainActive();
       // Sets the flag by hand; no modal window exists in this test.
       tvx::registry().ModalActive = true;
     },
     [] { tvx::ACTIVATEWINDOW(List{"Form_2"}, true); },
     "Non Modal Window Form_2 can't be activated when a modal window is active."},
    {"group_over_modal",
     [] {
       mainActive();
       // Defines a second name, so that the list holds two existing forms and the refusal is about
       // the group, not about a missing form.
       tvx::DEFINEWINDOW(standardForm("Form_3"));
       tvx::ENDWINDOW();
       tvx::registry().ModalActive = true;
     },
     [] {
       tvx::ACTIVATEWINDOW(List{"Form_2", "Form_3"}, true);
     },
     "Multiple Activation can not be used when a modal window is active."},
    {"all_after_start", mainActive, [] { tvx::ACTIVATEALLWINDOWS(); },
     "ACTIVATE WINDOW ALL: this command should be used at application startup only."},
    {"all_without_others",
     [] {
       tvx::DEFINEWINDOW(mainForm());
       tvx::ENDWINDOW();
     },
     [] { tvx::ACTIVATEALLWINDOWS(); }, "ACTIVATE WINDOW ALL: Child windows are not defined."},
};

INSTANTIATE_TEST_SUITE_P(Checks, ActivationCheckTest, ::testing::ValuesIn(kActivationChecks),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ActivationTest, ANameWithoutAnEntryIsARunTimeError) {
  defineMain();
  // Reported through the error handler with a record, not through a message box and exit. The main
  // form is not active here, so the missing name is reported ahead of the rule that the main form
  // comes first.
  Ending e = run([] { tvx::ACTIVATEWINDOW(List{"Nope"}, true); });
  ASSERT_EQ(e.kind, Ending::Kind::RunTimeError);
  EXPECT_EQ(e.record->description, "Window: Nope is not defined.");
}

}  // namespace
}  // namespace coretest
