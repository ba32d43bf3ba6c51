/*
 * Drives SETPROPERTY, GETPROPERTY and DOMETHOD against a form and its controls on the simulated
 * platform. Each test starts with a hidden "Form_1" whose tray menu holds two named items, acts
 * through these calls, and reads the outcome from the control records, the simulated windows or
 * the getter. A parameterised class built on the same set-up passes argument lists that must end
 * the program and looks for the expected line in the error box. The form has to be defined before
 * anything else, because the menu and the extra controls attach to it.
 */
#include <gtest/gtest.h>

#include "framework/services/player_control.h"
#include "framework/tray/menus.h"
#include "framework/tray/properties.h"
#include "platform/sim/media_file.h"
#include "tray_fixture.h"

namespace tray_test {
namespace {

using runtime::Args;
using tvx::GETPROPERTY;
using tvx::SETPROPERTY;
using tvx::Value;

class Properties : public TrayFixture {
 protected:
  // Both items start unchecked, and the test of unknown words relies on that in its last
  // expectation.
  void SetUp() override {
    window = defineMainForm();
    tvx::DEFINENOTIFYMENU("Form_1");
    tvx::DEFINEMENUITEM({.caption = "&Shuffle", .name = "Shuffle"});
    tvx::DEFINEMENUITEM({.caption = "Track 1", .name = "Item_1"});
    tvx::ENDMENU();
  }

  // Asks the menu functions instead of GETPROPERTY, so the setter is not proved by its own
  // counterpart.
  bool checked(const char* item) { return tvx::ISMENUITEMCHECKED(item, "Form_1"); }

  platform::Window window;
};

TEST_F(Properties, WordsAndNamesInAnyLetterCaseSelectTheSameRow) {
  for (const char* word : {"Checked", "checked", "CHECKED"}) {
    SETPROPERTY("Form_1", "Shuffle", word, true);
    EXPECT_TRUE(checked("Shuffle")) << word;
    // Form and item names change case here as well. Clearing the mark set two lines above proves
    // that both spellings reach the same item.
    SETPROPERTY("FORM_1", "shuffle", word, false);
    EXPECT_FALSE(checked("Shuffle")) << word;
  }
}

TEST_F(Properties, WordWithAnExtraCharacterSelectsNoRow) {
  // Near misses on both sides: a blank before or after, a shortened word and a lengthened one. The
  // word is neither trimmed nor matched by its beginning.
  for (const char* word : {" Checked", "Checked ", "Check", "CheckedX", ""}) {
    SETPROPERTY("Form_1", "Shuffle", word, true);
    EXPECT_FALSE(checked("Shuffle")) << "'" << word << "'";
    // An unmatched word reads as nil, not as false, so it differs from an item that is merely
    // unchecked.
    EXPECT_TRUE(GETPROPERTY("Form_1", "Shuffle", word).isNil()) << "'" << word << "'";
  }
}

TEST_F(Properties, CheckedIsSetOnlyByExactlyTrue) {
  for (const Value& v : {Value(false), Value(), Value(1), Value("true"), Value(tvx::List{true})}) {
    // The mark is set first so that each value has to clear it; a call that was simply ignored
    // would fail here. Even 1, "true" and a list holding true count as not true.
    SETPROPERTY("Form_1", "Item_1", "Checked", true);
    SETPROPERTY("Form_1", "Item_1", "Checked", v);
    EXPECT_FALSE(checked("Item_1")) << runtime::describe(v);
  }
}

// Lookup ignores letter case, but the answer keeps the spelling of the definition: asking for
// "item_1" gives "Item_1".
TEST_F(Properties, NamesComeBackAsDefined) {
  EXPECT_EQ(GETPROPERTY("FORM_1", "item_1", "Name"), Value("Item_1"));
  EXPECT_EQ(GETPROPERTY("form_1", "NAME"), Value("Form_1"));
}

TEST_F(Properties, UnknownWordsAndCountsDoNothing) {
  // Taken before the calls and compared after them, so a message box raised by any of them shows
  // up as a difference.
  const std::size_t boxes = os.messageBoxes().size();
  SETPROPERTY("Form_1", "Volume", 3);
  tvx::DOMETHOD("Form_1", "Explode");
  tvx::DOMETHOD("Form_1", "Shuffle", "Explode");
  EXPECT_TRUE(GETPROPERTY("Form_1", "Colour").isNil());
  EXPECT_TRUE(GETPROPERTY("Form_1").isNil());
  EXPECT_TRUE(GETPROPERTY(Args{}).isNil());
  SETPROPERTY(Args{"Form_1"});
  // Round brackets repeat the value, giving nine arguments, whereas the braces above pass a single
  // one. Too many and too few must both be ignored.
  SETPROPERTY(Args(9, Value("Form_1")));
  tvx::DOMETHOD(Args{"Form_1"});
  EXPECT_TRUE(GETPROPERTY(Args(8, Value("Form_1"))).isNil());
  // Unused rows are recognised and do nothing.
  SETPROPERTY("Form_1", "Title", "Other");
  SETPROPERTY("Form_1", "Shuffle", "FontBold", true);
  tvx::DOMETHOD("Form_1", "Shuffle", "Refresh");
  EXPECT_EQ(os.messageBoxes().size(), boxes);
  EXPECT_FALSE(checked("Shuffle"));
}

// No control called "VScrollBar" is defined, yet the call gives nil instead of an error. The same
// words on a missing form are fatal, as the "scroll bar, form" case below shows.
TEST_F(Properties, VerticalScrollBarOfAFormChecksOnlyTheForm) {
  EXPECT_TRUE(GETPROPERTY("Form_1", "VScrollBar", "Value").isNil());
}

TEST_F(Properties, EnabledOfOtherControlsGoesToTheirWindow) {
  const int slot = defineControl("Button_1", "BUTTON");
  SETPROPERTY("Form_1", "Button_1", "Enabled", false);
  EXPECT_FALSE(os.window(tvx::control(slot).Handle)->enabled);
  EXPECT_EQ(GETPROPERTY("Form_1", "Button_1", "Enabled"), Value(false));
  // A button is a defined control, so asking for a property it lacks gives nil and does not end
  // the program.
  EXPECT_TRUE(GETPROPERTY("Form_1", "Button_1", "Checked").isNil());
}

TEST_F(Properties, ContainerArgumentsAreCheckedThenDropped) {
  // The form's own window plays the split box. "InBox" is recorded with the same handle as its
  // container, which is what lets the membership check pass.
  tvx::form(1).SplitBoxHandle = window;
  defineControl("InBox", "BUTTON", window);
  SETPROPERTY("Form_1", "SplitBox", "InBox", "Enabled", false);
  EXPECT_EQ(GETPROPERTY("Form_1", "SPLITBOX", "InBox", "Enabled"), Value(false));

  const int bar = defineControl("Bar", "TOOLBAR");
  // Membership in a toolbar is again a matter of handles: the button's container is the handle of
  // the bar itself.
  defineControl("OnBar", "TOOLBUTTON", tvx::control(bar).Handle);
  SETPROPERTY("Form_1", "Bar", "OnBar", "Enabled", false);
  EXPECT_EQ(GETPROPERTY("Form_1", "Bar", "OnBar", "Enabled"), Value(false));

  const int tab = defineControl("Tab_1", "TAB");
  const int paged = defineControl("OnPage", "BUTTON");
  // One inner list per page, holding the handles of its controls. Page 1 is empty and page 2 holds
  // "OnPage", so the calls below must pass 2; page numbers count from 1.
  tvx::control(tab).PageMap = Value(
      tvx::List{Value(tvx::List{}), Value(tvx::List{Value(tvx::control(paged).Handle.value)})});
  SETPROPERTY("Form_1", "Tab_1", 2, "OnPage", "Enabled", false);
  EXPECT_EQ(GETPROPERTY("Form_1", "Tab_1", 2, "OnPage", "Enabled"), Value(false));
}

TEST_F(Properties, FormMethodsReachTheForm) {
  tvx::DOMETHOD("Form_1", "Show");
  EXPECT_TRUE(os.window(window)->visible);
  tvx::DOMETHOD("form_1", "hide");
  EXPECT_FALSE(os.window(window)->visible);
  // Activation runs the message loop, which the simulated host ends when its queue is dry.
  EXPECT_THROW(tvx::DOMETHOD(tvx::List{"Form_1"}, "Activate"), sim::Stalled);
  // The exception leaves the call midway, and the form must already be marked active by then.
  EXPECT_TRUE(tvx::form(1).Active);
}

TEST_F(Properties, ReleasedControlIsUndefinedAndItsSlotTakenNext) {
  // Read before the release, since the name leads to no slot afterwards.
  const int slot = tvx::GETCONTROLINDEX("Item_1", "Form_1");
  tvx::DOMETHOD("Form_1", "Item_1", "Release");
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Item_1", "Form_1"));
  EXPECT_TRUE(tvx::control(slot).Deleted);
  EXPECT_EQ(fatalText([] { SETPROPERTY("Form_1", "Item_1", "Checked", true); }),
            "Brenmar Tavrix 1.9 Plenar Edition (Build 90) - 2010.11.17\r\n"
            "Control: Item_1 Of Form_1 Not defined. Program terminated.\r\n\r\n");
}

TEST_F(Properties, PlayerMeasuresAndIsReleasedByName) {
  const std::string track = pathIn("track.mp3");
  ASSERT_TRUE(sim::writeMediaFile(track, 187000));
  tvx::DEFINEPLAYER({.name = "Play_1", .form = "Form_1", .file = track});
  const int slot = tvx::GETCONTROLINDEX("Play_1", "Form_1");
  // Kept aside so that the media window can still be looked up once the record has been released.
  const platform::Window media = tvx::control(slot).Handle;
  EXPECT_EQ(GETPROPERTY("Form_1", "Play_1", "Length"), Value(187000));

  tvx::DOMETHOD("Form_1", "Play_1", "Release");
  EXPECT_FALSE(os.window(media).has_value());
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Play_1", "Form_1"));
  tvx::DEFINEPLAYER({.name = "Play_1", .form = "Form_1", .file = track});
  // The freed slot is the one handed out next, so defining the same name again gives the same
  // index.
  EXPECT_EQ(tvx::GETCONTROLINDEX("Play_1", "Form_1"), slot);
}

TEST_F(Properties, LengthOfAControlThatIsNoPlayerIsNothing) {
  EXPECT_TRUE(GETPROPERTY("Form_1", "Shuffle", "Length").isNil());
}

TEST_F(Properties, ReleaseOfAWindowedControlClosesItsWindow) {
  const int slot = defineControl("Button_1", "BUTTON");
  const platform::Window button = tvx::control(slot).Handle;
  tvx::DOMETHOD("Form_1", "Button_1", "Release");
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Button_1", "Form_1"));
  // The release reaches the window as a WM_SYSCOMMAND message carrying SC_CLOSE, so the message
  // log is searched for it. Other messages may stand around it.
  const auto log = os.messageLog(button);
  EXPECT_NE(std::find(log.begin(), log.end(),
                      sim::LoggedMessage{platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0}),
            log.end());
}

// Two records share the name "Twin", and the lookup leads to the later one. Erasing the earlier
// record must not take away a name that no longer points to it.
TEST_F(Properties, ErasingAnOlderRecordLeavesTheNameToTheNewer) {
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUITEM({.caption = "Old", .name = "Twin"});
  const int older = tvx::GETCONTROLINDEX("Twin", "Form_1");
  tvx::DEFINEMENUITEM({.caption = "New", .name = "Twin"});
  const int newer = tvx::GETCONTROLINDEX("Twin", "Form_1");
  tvx::ERASECONTROL(older, 1);
  ASSERT_TRUE(tvx::ISCONTROLDEFINED("Twin", "Form_1"));
  EXPECT_EQ(tvx::GETCONTROLINDEX("Twin", "Form_1"), newer);
}

// Calls that end the program before any row runs, and the first line of their report.
struct FatalCase {
  const char* what;
  Args call;
  // Which of the three calls receives the arguments.
  enum { Set, Get, Do } entry;
  // Without the closing "Program terminated.", which the test adds itself.
  const char* line;
};

// Inherits the form and its items, so that "Shuffle" and "Item_1" exist and a case fails only for
// the reason it names.
class PropertyErrors : public Properties, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(PropertyErrors, EndTheProgramWithTheirText) {
  const FatalCase& c = GetParam();
  // If the call returns, or ends without a box, fatalText gives a short note in brackets, and the
  // search below then fails and prints it.
  const std::string box = fatalText([&] {
    switch (c.entry) {
      case FatalCase::Set:
        return SETPROPERTY(c.call);
      case FatalCase::Get:
        GETPROPERTY(c.call);
        return;
      case FatalCase::Do:
        return tvx::DOMETHOD(c.call);
    }
  });
  // The leading line break ties the match to the start of a line, because the box opens with a
  // version line.
  EXPECT_NE(box.find(std::string("\r\n") + c.line + " Program terminated.\r\n"), std::string::npos)
      << c.what << ": " << box;
}

const char* const kNoForm = "Window: Form_9 is not defined.";
const char* const kNoItem = "Control: Item_9 Of Form_1 Not defined.";
const char* const kNotIn = "Control Does Not Belong To Container";

// The cases also fix which check speaks first. A missing form is reported even for an unknown
// word, but "Form_9", "Item_9", "Checked" names the control, not the form. A tab that does not
// exist counts as a container the control is not in, and a column index must be at least 1, so 0
// is refused like nil.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyErrors,
    ::testing::Values(
        FatalCase{"set, form", {"Form_9", "NotifyIcon", "MAIN"}, FatalCase::Set, kNoForm},
        FatalCase{"get, form", {"Form_9", "Name"}, FatalCase::Get, kNoForm},
        FatalCase{"method, form", {"Form_9", "Release"}, FatalCase::Do, kNoForm},
        FatalCase{
            "unknown word, form still checked", {"Form_9", "Nonsense"}, FatalCase::Get, kNoForm},
        FatalCase{"scroll bar, form", {"Form_9", "VScrollBar", "Value"}, FatalCase::Get, kNoForm},
        FatalCase{"set, control", {"Form_1", "Item_9", "Checked", true}, FatalCase::Set, kNoItem},
        FatalCase{"get, control", {"Form_1", "Item_9", "Name"}, FatalCase::Get, kNoItem},
        FatalCase{"method, control", {"Form_1", "Item_9", "Release"}, FatalCase::Do, kNoItem},
        FatalCase{"indexed set, control",
                  {"Form_1", "Item_9", "Caption", 1, "x"},
                  FatalCase::Set,
                  kNoItem},
        FatalCase{"indexed get, control", {"Form_1", "Item_9", "Item", 1}, FatalCase::Get, kNoItem},
        FatalCase{"method with argument, control",
                  {"Form_1", "Item_9", "Open", "a.mp3"},
                  FatalCase::Do,
                  kNoItem},
        FatalCase{"control of a form that is not there",
                  {"Form_9", "Item_9", "Checked"},
                  FatalCase::Get,
                  "Control: Item_9 Of Form_9 Not defined."},
        FatalCase{"set, not in the split box",
                  {"Form_1", "SplitBox", "Shuffle", "Checked", true},
                  FatalCase::Set,
                  kNotIn},
        FatalCase{"get, not in the split box",
                  {"Form_1", "SPLITBOX", "Shuffle", "Checked"},
                  FatalCase::Get,
                  kNotIn},
        FatalCase{"method, not in the split box",
                  {"Form_1", "splitbox", "Shuffle", "Release"},
                  FatalCase::Do,
                  kNotIn},
        FatalCase{"set, no such tab page",
                  {"Form_1", "Tab_9", 1, "Shuffle", "Checked", true},
                  FatalCase::Set,
                  kNotIn},
        FatalCase{"get, no such tab page",
                  {"Form_1", "Tab_9", 2, "Shuffle", "Checked"},
                  FatalCase::Get,
                  kNotIn},
        FatalCase{"column width without index",
                  {"Form_1", "Item_1", "ColumnWidth", Value()},
                  FatalCase::Get,
                  "Control: Item_1 Of Form_1. Unproper or empty index param."},
        FatalCase{"column width below 1",
                  {"Form_1", "Item_1", "COLUMNWIDTH", 0},
                  FatalCase::Get,
                  "Control: Item_1 Of Form_1. Unproper or empty index param."}));

}  // namespace
}  // namespace tray_test
