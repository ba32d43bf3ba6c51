// The registry: name index, lookups, slots and their reuse, ids, the event stack.
#include <deque>

#include "core_fixture.h"
#include "runtime/random.h"

namespace coretest {
namespace {

using runtime::List;
using runtime::Value;

// Checks the registry through the tvx lookups, against a main form defined before each test. The
// tests add further forms and menu items, ask for them by name, handle or id, then release or
// destroy them and ask again, so that a stale name, slot or id shows up as a wrong answer. Failing
// lookups go through run, which turns the error into an Ending to inspect. A derived fixture feeds
// chosen random draws to GETID. The event stack test uses no fixture and sets up its own process
// state.
class RegistryTest : public CoreTest {
 protected:
  void SetUp() override { main_ = defineMain(); }
  platform::Window main_;
};

TEST_F(RegistryTest, FormNamesIgnoreCaseAndOtherValuesHaveNoEntry) {
  struct Case {
    Value name;
    bool defined;
  };
  // Numbers, nil and even a list holding the right name answer false here and raise nothing,
  // unlike the form lookups, which end in a run-time error for a name without an entry.
  const Case cases[] = {
      {"Form_1", true}, {"FORM_1", true}, {"form_1", true}, {"Form_2", false},
      {"", false},      {1, false},       {Value(), false}, {List{"Form_1"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(runtime::describe(c.name));
    EXPECT_EQ(tvx::ISWINDOWDEFINED(c.name), c.defined);
    // The form is defined but never activated, so even the rows that are defined must answer
    // false.
    EXPECT_FALSE(tvx::ISWINDOWACTIVE(c.name));
  }
  EXPECT_EQ(tvx::GETFORMNAME("FORM_1"), "Form_1");
  EXPECT_EQ(tvx::GETFORMHANDLE("form_1"), main_);
  EXPECT_EQ(tvx::GETWINDOWTYPE("Form_1"), "A");
  // Holds because the main form is the last one defined at this point.
  EXPECT_EQ(tvx::GETFORMINDEX("Form_1"), tvx::registry().LastFormIndex);
}

TEST_F(RegistryTest, FormLookupsWithoutAnEntryAreRunTimeErrors) {
  const std::function<void(const Value&)> lookups[] = {
      [](const Value& n) { tvx::GETFORMINDEX(n); },
      [](const Value& n) { tvx::GETFORMHANDLE(n); },
      [](const Value& n) { tvx::GETFORMNAME(n); },
      [](const Value& n) { tvx::GETWINDOWTYPE(n); },
      [](const Value& n) { tvx::GETFORMTOOLTIPHANDLE(n); },
  };
  for (const Value& name : {Value("Nope"), Value(7), Value()}) {
    for (const auto& lookup : lookups) {
      Ending e = run([&] { lookup(name); });
      // Must be an ASSERT: the checks after it read e.record, which a lookup that returned
      // normally would not fill.
      ASSERT_EQ(e.kind, Ending::Kind::RunTimeError) << runtime::describe(name);
      EXPECT_EQ(e.record->subsystem, "TVX");
      // Text is shown as it stands and other values through describe, so "Nope" gives "Window:
      // Nope is not defined."
      const std::string shown = name.isText() ? name.text() : runtime::describe(name);
      EXPECT_EQ(e.record->description, "Window: " + shown + " is not defined.");
    }
  }
}

TEST_F(RegistryTest, ControlsAreFoundByFormAndNameWithoutRegardToCase) {
  const int named = addMenuItem(main_, "Item_1", 11, {});
  // A control without a name still takes a slot: it is reachable by slot and by id, but not by
  // name.
  const int unnamed = addMenuItem(main_, "", 12, {});
  EXPECT_TRUE(tvx::ISCONTROLDEFINED("ITEM_1", "form_1"));
  // An empty name finds nothing although an unnamed control exists on this form.
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("", "Form_1"));
  // 11 is the id of Item_1, but an id is not accepted in place of a name.
  EXPECT_FALSE(tvx::ISCONTROLDEFINED(11, "Form_1"));
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Item_1", Value()));
  EXPECT_EQ(tvx::GETCONTROLINDEX("item_1", "FORM_1"), named);
  EXPECT_EQ(tvx::GETCONTROLID("Item_1", "Form_1"), 11);
  EXPECT_EQ(tvx::GETCONTROLTYPE("Item_1", "Form_1"), "MENU");
  EXPECT_EQ(tvx::GETCONTROLNAME("ITEM_1", "Form_1"), "Item_1");
  EXPECT_EQ(tvx::GETCONTROLPARENTHANDLE("Item_1", "Form_1"), main_);
  EXPECT_EQ(tvx::GETPARENTFORMNAME(unnamed), "Form_1");
  // A slot past the end of the table gives an empty name, not an error.
  EXPECT_EQ(tvx::GETPARENTFORMNAME(999), "");
  EXPECT_EQ(tvx::findControlById(12), unnamed);

  Ending e = run([] { tvx::GETCONTROLHANDLE("Missing", "Form_1"); });
  ASSERT_EQ(e.kind, Ending::Kind::RunTimeError);
  EXPECT_EQ(e.record->description, "Control: Missing Of Form_1 is not defined.");
}

// Each name is asked about with the same spelling before and after the index
// changes; the slot lookups answer from the index alone, live record or not.
TEST_F(RegistryTest, AnswersFollowTheIndexAsNamesComeAndGo) {
  // True when the lookup ends in a run-time error; a lookup that returns normally gives false.
  auto noEntry = [this](const std::function<void()>& lookup) {
    return run(lookup).kind == Ending::Kind::RunTimeError;
  };
  // Asking before the control exists matters: if this miss were remembered and not renewed, the
  // lookup after the add would fail.
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Play_1", "Form_1"));
  const int first = addMenuItem(main_, "Play_1", 1, {});
  EXPECT_EQ(tvx::GETCONTROLINDEX("Play_1", "Form_1"), first);
  tvx::releaseControlRecord(first);
  EXPECT_TRUE(noEntry([] { tvx::GETCONTROLINDEX("Play_1", "Form_1"); }));
  // The slot is live again with another control in it, so the old name must not lead to it.
  EXPECT_EQ(addMenuItem(main_, "", 2, {}), first);  // unnamed: no entry of its own
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Play_1", "Form_1"));
  const int second = addMenuItem(main_, "Play_1", 3, {});
  EXPECT_EQ(tvx::GETCONTROLINDEX("Play_1", "Form_1"), second);

  EXPECT_FALSE(tvx::ISWINDOWDEFINED("Form_2"));
  const platform::Window form2 = define(standardForm("Form_2"));
  EXPECT_EQ(tvx::GETFORMHANDLE("Form_2"), form2);
  // The window is destroyed directly, without RELEASEWINDOW, and its name must leave the index all
  // the same.
  sim_.destroyWindow(form2);
  EXPECT_TRUE(noEntry([] { tvx::GETFORMINDEX("Form_2"); }));
  EXPECT_FALSE(tvx::ISWINDOWDEFINED("Form_2"));
}

TEST_F(RegistryTest, ControlKeysKeepFormAndControlApart) {
  // "_A_B" + "_C" and "_A" + "_B_C" would be one key if joined with "_".
  define(standardForm("A_B"));
  const platform::Window a = define(standardForm("A"));
  const int first = addMenuItem(tvx::GETFORMHANDLE("A_B"), "C", 21, {});
  const int second = addMenuItem(a, "B_C", 22, {});
  EXPECT_EQ(tvx::GETCONTROLINDEX("C", "A_B"), first);
  EXPECT_EQ(tvx::GETCONTROLINDEX("B_C", "A"), second);
}

TEST_F(RegistryTest, ParentAndChildTestsUseTheLowestSlotWithTheHandle) {
  const int slot = addMenuItem(main_, "Item_1", 11, {});
  const platform::Window itemWindow(0x5150);
  // No window is created for this handle. It is only written into the record, so the parent has to
  // come from the registry.
  tvx::control(slot).Handle = itemWindow;
  EXPECT_EQ(tvx::GETPARENT(itemWindow), main_);
  EXPECT_TRUE(tvx::ISCHILD(main_, itemWindow));
  EXPECT_FALSE(tvx::ISCHILD(platform::Window(1), itemWindow));
  EXPECT_EQ(tvx::GETPARENT(platform::Window()), platform::Window());
  // The parent of the null handle is the null handle, so a plain comparison of the two would say
  // true here.
  EXPECT_FALSE(tvx::ISCHILD(platform::Window(), platform::Window()));
}

TEST_F(RegistryTest, ReleasedControlSlotIsTakenAgainBeforeTheTableGrows) {
  const int a = addMenuItem(main_, "A", 1, {});
  const int b = addMenuItem(main_, "Play_1", 2, {});
  const int c = addMenuItem(main_, "C", 3, {});
  // Slots count from 1 in the order of adding; the expectations below build on these numbers.
  ASSERT_EQ((std::vector{a, b, c}), (std::vector{1, 2, 3}));
  for (int round = 0; round < 3; ++round) {
    // The middle slot is freed, so reuse (2) can be told from appending (4). Repeating it shows
    // that a reused slot can be freed and taken again.
    tvx::releaseControlRecord(b);
    EXPECT_TRUE(tvx::control(b).Deleted);
    EXPECT_FALSE(tvx::ISCONTROLDEFINED("Play_1", "Form_1"));
    EXPECT_EQ(addMenuItem(main_, "Play_1", 2, {}), b);
  }
  EXPECT_EQ(tvx::registry().Controls.size(), 3u);
  // With all three slots live, the next free one is a new slot at the end.
  EXPECT_EQ(tvx::GETCONTROLFREE(), 4);
}

// A record's rarely set fields live apart from it: they must follow its copies
// and moves (the table grows), and be gone for the next control in its slot.
TEST_F(RegistryTest, ARecordsDetailsFollowItsCopiesAndLeaveWithIt) {
  const int slot = addMenuItem(main_, "Pictured", 1, {});
  auto give = [](tvx::ControlRecord& r, const char* picture) {
    tvx::ControlDetails& d = r.changeDetails();
    d.Picture = picture;
    d.Value = "a hint";
    d.Handles = {platform::Window(77)};
  };
  auto expectGiven = [](const tvx::ControlRecord& r, const char* picture) {
    EXPECT_EQ(r.details().Picture, Value(picture));
    EXPECT_EQ(r.details().Value, Value("a hint"));
    EXPECT_EQ(r.details().Handles, (std::vector{platform::Window(77)}));
  };
  give(tvx::control(slot), "IMG");
  const tvx::ControlRecord copy = tvx::control(slot);
  // Starts without details of its own, so the assignment has to create them; the line before
  // covers copy construction.
  tvx::ControlRecord assigned;
  assigned = copy;
  tvx::control(slot).changeDetails().Picture = "OTHER";  // the copies keep their own
  expectGiven(copy, "IMG");
  expectGiven(assigned, "IMG");
  // Enough records to outgrow the table's storage, so the record in the first slot has to be moved
  // with its details.
  for (int i = 0; i < 100; ++i) addMenuItem(main_, "", 2 + i, {});  // the table grows
  expectGiven(tvx::control(slot), "OTHER");

  tvx::releaseControlRecord(slot);
  // The checks below mean something only if the new control really landed in the released slot.
  ASSERT_EQ(addMenuItem(main_, "Plain", 200, {}), slot);
  const tvx::ControlDetails& reused = tvx::control(slot).details();
  EXPECT_TRUE(reused.Picture.isNil());
  EXPECT_TRUE(reused.Value.isNil());
  EXPECT_TRUE(reused.Handles.empty());
  // The default help id is the number 0, not nil like the other two values.
  EXPECT_EQ(reused.HelpId, Value(0));
}

TEST_F(RegistryTest, SubmenuDepthIsNotACommandId) {
  const int popup = tvx::GETCONTROLFREE();
  // Makes the hand-filled record a live one; otherwise the next add could take this slot.
  tvx::control(popup).Deleted = false;
  tvx::control(popup).Type = "POPUP";
  tvx::control(popup).Id = 1;  // its depth
  // The popup sits in the lower slot and also holds 1, so a search that ignored the type would
  // return it first.
  const int item = addMenuItem(main_, "Item", 1, {});
  EXPECT_EQ(tvx::findControlById(1), item);
  // 0 means that no record was found. It cannot be mistaken for a slot, since slots start at 1.
  EXPECT_EQ(tvx::findControlById(0), 0);
}

class IdTest : public RegistryTest {
 protected:
  // Draws come from the list; the bounds asked for are kept.
  void script(std::deque<std::int64_t> draws) {
    draws_ = std::move(draws);
    runtime::setScriptedDraws([this](std::int64_t bound) -> std::optional<std::int64_t> {
      bounds_.push_back(bound);
      // An exhausted script keeps answering 1, which imitates a generator stuck on one number.
      if (draws_.empty()) return 1;
      auto n = draws_.front();
      draws_.pop_front();
      return n;
    });
  }
  void takeIds(std::initializer_list<int> ids) {
    for (int id : ids) addMenuItem(main_, "", id, {});
  }
  std::deque<std::int64_t> draws_;
  std::vector<std::int64_t> bounds_;
};

TEST_F(IdTest, DrawsUntilNoRecordHoldsTheId) {
  struct Case {
    std::vector<int> taken;
    std::deque<std::int64_t> draws;
    std::optional<int> limit;
    int expected;
  };
  // In the second row the draws 7, 9 and 7 are all taken, so the fourth, 11, wins. The third row
  // shows that the limit itself is a valid id.
  const Case cases[] = {
      {{}, {7}, {}, 7},
      {{7, 9}, {7, 9, 7, 11}, {}, 11},
      {{}, {49151}, 49151, 49151},
      // The generator keeps hitting taken ids: the free one is still found.
      {{1, 2, 3, 4}, {}, 5, 5},
  };
  for (const auto& c : cases) {
    // The cases share one fixture, so ids taken by the previous row have to go first.
    tvx::registry().Controls.clear();
    for (int id : c.taken) addMenuItem(main_, "", id, {});
    bounds_.clear();
    script(c.draws);
    EXPECT_EQ(tvx::GETID(c.limit), c.expected);
    // The generator is asked for the caller's limit, or for 65000 when none is given.
    EXPECT_EQ(bounds_.front(), c.limit.value_or(65000));
  }
}

TEST_F(IdTest, ReleasedRecordsDoNotBlockTheirId) {
  const int slot = addMenuItem(main_, "", 5, {});
  tvx::releaseControlRecord(slot);
  // If the released record still held 5, this draw would be refused and the next one, 1, returned
  // instead.
  script({5});
  EXPECT_EQ(tvx::GETID(), 5);
}

TEST_F(IdTest, AFullRangeEndsWithAFrameworkError) {
  // Takes the whole range, so the search has to notice that nothing is left and stop.
  takeIds({1, 2, 3});
  const std::string box = frameworkError([] { tvx::GETID(3); });
  EXPECT_NE(box.find("No free command identifier: every identifier from 1 to 3 is in use."),
            std::string::npos)
      << box;
}

TEST_F(IdTest, UnscriptedDrawsStayInRange) {
  // A fixed seed makes each run draw the same numbers.
  runtime::seedRandom(7);
  for (int i = 0; i < 200; ++i) {
    // GETID does not reserve what it returns: 200 calls succeed in a range of 10 because no record
    // takes the ids.
    const int id = tvx::GETID(10);
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 10);
  }
}

TEST(EventStack, PopRestoresInOrderAndAnEmptyStackMeansNoEvent) {
  // Declared before the scope so that it outlives it; the registry must be fetched after the scope
  // is entered.
  runtime::ProcessState state;
  runtime::ProcessScope scope(state);
  auto& sys = tvx::registry();
  sys.Event = {3, "WINDOW_INIT", "W", 3, "Form_1", ""};
  tvx::PUSHEVENTINFO();
  sys.Event = {3, "", "C", 8, "Form_1", "Item"};
  tvx::PUSHEVENTINFO();
  // Clears the current event, so the values checked next can only come from the stack.
  sys.Event = {};
  tvx::POPEVENTINFO();
  EXPECT_EQ(sys.Event.EventObjectKind, "C");
  EXPECT_EQ(sys.Event.EventControlName, "Item");
  tvx::POPEVENTINFO();
  EXPECT_EQ(sys.Event.EventType, "WINDOW_INIT");
  EXPECT_EQ(sys.Event.EventObjectIndex, 3);
  // A third pop after two pushes: the current event is cleared, not left at the last restored one.
  tvx::POPEVENTINFO();
  EXPECT_EQ(sys.Event.EventFormIndex, 0);
  EXPECT_EQ(sys.Event.EventType, "");
  EXPECT_EQ(sys.Event.EventObjectKind, "");
  EXPECT_EQ(sys.Event.EventFormName, "");
  EXPECT_TRUE(sys.EventInfoStack.empty());
}

}  // namespace
}  // namespace coretest
