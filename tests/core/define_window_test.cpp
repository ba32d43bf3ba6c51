// Defining a form: the record, the window, the tray step, the checks and their texts.
#include "core_fixture.h"
#include "platform/constants.h"

namespace coretest {
namespace {

using runtime::List;
using runtime::Value;

using DefineWindowTest = CoreTest;

TEST_F(DefineWindowTest, ThePlayersMainFormIsAHiddenWindowWithATrayIcon) {
  // Calls DEFINEWINDOW itself instead of defineMain(), because the open state between it and
  // ENDWINDOW is part of what is checked.
  const platform::Window w = tvx::DEFINEWINDOW(mainForm());
  ASSERT_TRUE(w);
  EXPECT_TRUE(tvx::registry().FormDefinitionOpen);
  EXPECT_EQ(tvx::registry().ActiveFormName, "Form_1");
  tvx::ENDWINDOW();
  EXPECT_FALSE(tvx::registry().FormDefinitionOpen);
  EXPECT_EQ(tvx::registry().ActiveFormName, "");

  const auto view = sim_.window(w);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->className, "Form_1");
  EXPECT_EQ(view->title, "Sonvel");
  EXPECT_EQ(view->style, 0x80CF0000u);
  EXPECT_EQ(view->exStyle, 0u);
  EXPECT_FALSE(view->visible);
  EXPECT_TRUE(sim_.findWindow("static"));

  const tvx::FormRecord& r = tvx::form(tvx::GETFORMINDEX("Form_1"));
  EXPECT_FALSE(r.Deleted);
  EXPECT_EQ(r.Handle, w);
  EXPECT_EQ(r.Type, "A");
  EXPECT_FALSE(r.Active);
  EXPECT_TRUE(r.NoShow);
  EXPECT_TRUE(r.AutoRelease);
  EXPECT_EQ(r.NotifyIconName, "STOP");
  EXPECT_EQ(r.NotifyIconTooltip, "Stop (nothing to play)");
  // Three times -1 stands for no background colour, and then no brush is made either.
  EXPECT_EQ(r.BackColor, (std::array<int, 3>{-1, -1, -1}));
  EXPECT_FALSE(r.BrushHandle);
  EXPECT_EQ(r.ActivationId, 0);
  // Sizing border of 4, screen 1280 by 800 in the simulated system.
  EXPECT_EQ(r.MinMaxInfo, (std::vector<int>{1288, 808, -4, -4, 0, 0, 1288, 808}));
  // With a border of 4, the 1280 by 800 screen gives a largest size of 1288 by 808 placed at -4,
  // -4, so the border lies outside the screen.
  EXPECT_EQ(tvx::registry().MainWindowHandle, w);

  const auto tip = sim_.window(r.ToolTipHandle);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->className, "tooltips_class32");
  EXPECT_EQ(tip->style, platform::TTS_ALWAYSTIP);
  EXPECT_EQ(tip->parent, w);

  const auto icon = sim_.trayIcon(w);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->tip, "Stop (nothing to play)");
}

TEST_F(DefineWindowTest, TrayIconIsAddedBeforeTheRecordExists) {
  std::vector<std::string> calls;
  // Replaces the tray step with a recorder that notes the state at the moment of the call: whether
  // the record exists and whether the main window handle is set.
  tvx::formSeams().addTrayIcon = [&](platform::Window w, const std::string& name,
                                     const Value& tip) {
    calls.push_back(name + "|" + tip.text() + "|" +
                    (tvx::ISWINDOWDEFINED("Form_1") ? "record" : "no record") + "|" +
                    (w == tvx::registry().MainWindowHandle ? "main" : "?"));
  };
  defineMain();
  // The tray step sits between the two: the main window handle is already known, but the form is
  // not yet defined. Code behind this seam therefore cannot look the form up by name.
  EXPECT_EQ(calls, (std::vector<std::string>{"STOP|Stop (nothing to play)|no record|main"}));
}

TEST_F(DefineWindowTest, NameIsTrimmedAndNotShownUnlessExactlyFalse) {
  tvx::WindowDefinition d = mainForm("  Form_1  ");
  // An empty value is not false, so the form stays hidden. Form_2 below passes a real false and is
  // shown.
  d.noShow = Value();
  defineMain(d);
  EXPECT_EQ(tvx::GETFORMNAME("Form_1"), "Form_1");
  EXPECT_TRUE(tvx::form(1).NoShow);
  tvx::WindowDefinition s = standardForm("Form_2");
  s.noShow = false;
  define(s);
  EXPECT_FALSE(tvx::form(2).NoShow);
  EXPECT_EQ(tvx::GETWINDOWTYPE("Form_2"), "S");
}

TEST_F(DefineWindowTest, TooltipSettingsShapeTheTooltipWindow) {
  // The setter answers with the previous setting, here the initial false.
  EXPECT_FALSE(tvx::SETTOOLTIPBALLOON(true));
  // A value that is no flag changes nothing, so this call merely reads the true set above; the
  // style checked below still has the balloon bit.
  EXPECT_TRUE(tvx::SETTOOLTIPBALLOON(Value("not a flag")));
  defineMain();
  EXPECT_EQ(sim_.window(tvx::form(1).ToolTipHandle)->style,
            platform::TTS_ALWAYSTIP | platform::TTS_BALLOON);
  // Answers the old setting, true, and switches tooltips off for forms defined from now on: Form_2
  // gets no tooltip window.
  EXPECT_TRUE(tvx::LSETTOOLTIP(false));
  define(standardForm("Form_2"));
  EXPECT_FALSE(tvx::form(2).ToolTipHandle);
}

TEST_F(DefineWindowTest, SizeLimitsComeFromTheWindowAndTheArguments) {
  tvx::WindowDefinition d = mainForm();
  d.noSize = true;  // border widths of 1 instead of the sizing frame
  // An empty entry keeps the default. The minimum becomes 300 by 0, the maximum 1282 by 500, where
  // 1282 is the screen width of 1280 plus a border of 1 on both sides.
  d.minSize = List{300, Value()};
  d.maxSize = List{Value(), 500};
  defineMain(d);
  EXPECT_EQ(tvx::form(1).MinMaxInfo, (std::vector<int>{1282, 802, -1, -1, 300, 0, 1282, 500}));
}

TEST_F(DefineWindowTest, ABackgroundColourMakesTheClassBrush) {
  tvx::WindowDefinition d = mainForm();
  d.backColor = List{255, 0, 0};
  defineMain(d);
  EXPECT_TRUE(tvx::form(1).BrushHandle);
  EXPECT_EQ(tvx::form(1).BackColor, (std::array<int, 3>{255, 0, 0}));
}

TEST_F(DefineWindowTest, AWindowThatCannotBeMadeEndsThroughTheReleaseOfAllForms) {
  bool released = false;
  tvx::WindowDefinition d = mainForm();
  // Shows that the failure path releases the existing forms, with their actions, before the
  // program exits.
  d.releaseAction = [&released] { released = true; };
  defineMain(d);
  tvx::ACTIVATEWINDOW(List{"Form_1"}, true);
  // Overwrites the handle with one that has no window, so that creating the child fails in the
  // platform and not in one of the definition checks.
  tvx::registry().MainWindowHandle = platform::Window(0xDEAD);  // a child needs a live parent
  tvx::WindowDefinition child = standardForm("Form_2");
  child.child = true;
  Ending e = run([&] { tvx::DEFINEWINDOW(child); });
  ASSERT_EQ(e.kind, Ending::Kind::Exited);
  // The exit code is 0 although the program ends because of an error.
  EXPECT_EQ(e.exitCode, 0);
  const auto box = sim_.messageBoxes().back();
  EXPECT_EQ(box.text, "Window Creation Failed!");
  EXPECT_EQ(box.title, "Error!");
  EXPECT_EQ(box.style, platform::MB_ICONWARNING | platform::MB_SYSTEMMODAL);
  EXPECT_TRUE(released);
}

// Uses no fixture, because formStyles() works from the flags alone. Against the default
// 0x80CF0000, the help button takes away 0x30000 and adds 0x400 to the extended style; both scroll
// bars together add 0x300000.
TEST(FormStyles, FlagsMakeTheStyles) {
  struct Case {
    tvx::FormStyleFlags flags;
    std::uint32_t style, exStyle;
  };
  // Sets the first five members by position, so reordering FormStyleFlags would silently change
  // what this case tests.
  tvx::FormStyleFlags none{true, true, true, true, true};
  tvx::FormStyleFlags help;
  help.helpButton = true;
  tvx::FormStyleFlags scrolledTopmost;
  scrolledTopmost.vScroll = scrolledTopmost.hScroll = scrolledTopmost.topmost = true;
  tvx::FormStyleFlags palette;
  palette.palette = true;
  tvx::FormStyleFlags panel;
  panel.panel = true;
  // Set to show that a panel ignores it: the expected style is 0x40000000 without a scroll bar
  // bit.
  panel.vScroll = true;
  const Case cases[] = {
      {{}, 0x80CF0000, 0},          {none, 0x80000000, 0},
      {help, 0x80CC0000, 0x400},    {scrolledTopmost, 0x80FF0000, 0x8},
      {palette, 0x80CF0000, 0x188}, {panel, 0x40000000, 0x30000},
  };
  for (const auto& c : cases) {
    const tvx::FormStyles s = tvx::formStyles(c.flags);
    EXPECT_EQ(s.style, c.style);
    EXPECT_EQ(s.exStyle, c.exStyle);
  }
}

// Each failed check ends the program with its text; the checks run in this order.
struct CheckCase {
  // Turned into the test name below, where characters that are not allowed become underscores. Two
  // labels must not become equal that way.
  const char* label;
  // May be null when the check needs no earlier state; `definition`, in contrast, is called
  // without a test.
  std::function<void(CoreTest&)> before;
  std::function<tvx::WindowDefinition()> definition;
  const char* text;
};

// Every case gets a freshly started framework, so forms or flags left by one check cannot trigger
// another.
class DefinitionCheckTest : public CoreTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(DefinitionCheckTest, EndsTheProgramWithItsText) {
  const CheckCase& c = GetParam();
  // Runs outside the guarded call, so an error in the preparation fails the test instead of
  // passing for the expected one.
  if (c.before) c.before(*this);
  const std::string box = frameworkError([&] { tvx::DEFINEWINDOW(c.definition()); });
  EXPECT_NE(box.find(std::string(c.text) + " Program terminated."), std::string::npos) << box;
}

// The parameter is unused; it is there so that the function fits CheckCase::before.
void withMain(CoreTest&) {
  tvx::DEFINEWINDOW(mainForm());
  tvx::ENDWINDOW();
}

tvx::WindowDefinition mainWith(std::function<void(tvx::WindowDefinition&)> change) {
  tvx::WindowDefinition d = mainForm();
  change(d);
  return d;
}

tvx::WindowDefinition formWith(std::function<void(tvx::WindowDefinition&)> change) {
  tvx::WindowDefinition d = standardForm("Form_2");
  change(d);
  return d;
}

// Several entries break two rules at once to pin down the order. "second main" is also a child
// main, yet the duplicate is reported; "no main yet" also asks for a tray icon, yet the missing
// main form is reported.
const CheckCase kChecks[] = {
    {"second main", withMain, [] { return mainWith([](auto& d) { d.child = true; }); },
     "Main Window is already defined."},
    {"child main", nullptr, [] { return mainWith([](auto& d) { d.child = true; }); },
     "Child and Main clauses cannot be used simultaneously."},
    {"noautorelease main", nullptr,
     [] { return mainWith([](auto& d) { d.noAutoRelease = true; }); },
     "NOAUTORELEASE and MAIN clauses cannot be used simultaneously."},
    {"no main yet", nullptr, [] { return formWith([](auto& d) { d.notifyIconName = "STOP"; }); },
     "Main Window is not defined."},
    {"defined twice",
     [](CoreTest& t) {
       withMain(t);
       // Defined as Form_2 and then again as FORM_2: names collide regardless of case, and the
       // message quotes the new spelling.
       tvx::DEFINEWINDOW(standardForm("Form_2"));
       tvx::ENDWINDOW();
     },
     [] { return formWith([](auto& d) { d.name = "FORM_2"; }); },
     "Window: FORM_2 is already defined."},
    {"tray on other form", withMain,
     [] { return formWith([](auto& d) { d.notifyIconName = "STOP"; }); },
     "Notification icon allowed only in Main Window."},
    {"inside mdi",
     [](CoreTest& t) {
       withMain(t);
       // Set by hand, so no MDI window has to be defined first.
       tvx::registry().MdiActive = true;
     },
     [] { return formWith([](auto&) {}); },
     "Only MdiChild windows can be defined inside MdiWindow."},
    {"virtual height", withMain,
     [] {
       return formWith([](auto& d) {
         // Equal to the form's height of 100, which is already too small. The width of 50 is too
         // small as well, but the height is checked first.
         d.virtualHeight = 100;
         d.virtualWidth = 50;
       });
     },
     "DEFINE WINDOW: Virtual Height must be greater than Window Height."},
    {"virtual width", withMain,
     [] {
       return formWith([](auto& d) {
         // One more than the height of 100, so the height passes and the width of 200, equal to
         // the form's own, is what gets refused.
         d.virtualHeight = 101;
         d.virtualWidth = 200;
       });
     },
     "DEFINE WINDOW: Virtual Width must be greater than Window Width."},
};

INSTANTIATE_TEST_SUITE_P(Checks, DefinitionCheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto& info) {
                           std::string name = info.param.label;
                           for (char& ch : name) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and the labels contain spaces. The cast is needed because
                             // isalnum is undefined for a negative char.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(DefineWindowTest, RequiredFlagsThatAreNoneAreRunTimeErrors) {
  struct Case {
    std::function<void(tvx::WindowDefinition&)> change;
    const char* description;
  };
  const Case cases[] = {
      {[](auto& d) { d.main = Value(); }, "MAIN must be true or false."},
      {[](auto& d) { d.noAutoRelease = Value(); }, "NOAUTORELEASE must be true or false."},
      {[](auto& d) { d.name = 5; }, "The form name must be a text."},
  };
  for (const auto& c : cases) {
    tvx::WindowDefinition d = mainForm();
    c.change(d);
    Ending e = run([&] { tvx::DEFINEWINDOW(d); });
    ASSERT_EQ(e.kind, Ending::Kind::RunTimeError);
    EXPECT_EQ(e.record->description, c.description);
    // The values are checked before anything is stored. The cases share one framework, so a form
    // left behind would also disturb the next round.
    EXPECT_TRUE(tvx::registry().Forms.empty());
  }
}

}  // namespace
}  // namespace coretest
