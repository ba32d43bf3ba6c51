// The dispatcher and the window procedure, told by the messages they are given.
#include "core_fixture.h"
#include "framework/core/events.h"
#include "platform/constants.h"
#include "runtime/routines.h"

namespace coretest {
namespace {

using namespace platform;
using runtime::List;
using runtime::Value;

// Writes the event context as type/kind/index/form/control; "//0//" means that no event is being
// handled.
std::string contextText() {
  const auto& e = tvx::registry().Event;
  return e.EventType + "/" + e.EventObjectKind + "/" + std::to_string(e.EventObjectIndex) + "/" +
         e.EventFormName + "/" + e.EventControlName;
}

// Gives every test an active main form in slot 1, since other forms cannot be activated before it.
// The first form a test adds therefore takes slot 2, the number seen in the expected contexts.
class DispatcherTest : public CoreTest {
 protected:
  void SetUp() override {
    tvx::WindowDefinition d = mainForm();
    main_ = defineMain(d);
    tvx::ACTIVATEWINDOW(List{"Form_1"}, true);
  }
  // A shown standard form whose actions log their name and context.
  Window defineLogged(tvx::WindowDefinition d) {
    // The context is read when the action runs, not when it is made. Just the pointer `what` is
    // kept, so it must point to a text that outlives the form, such as a literal.
    auto logAs = [this](const char* what) {
      return runtime::Action(
          [this, what] { log_.push_back(std::string(what) + " " + contextText()); });
    };
    d.releaseAction = logAs("release");
    d.clickAction = logAs("click");
    d.mouseMoveAction = logAs("move");
    d.mouseDragAction = logAs("drag");
    d.moveAction = logAs("moved");
    d.sizeAction = logAs("size");
    d.maximizeAction = logAs("maximize");
    d.minimizeAction = logAs("minimize");
    d.restoreAction = logAs("restore");
    d.paintAction = logAs("paint");
    d.gotFocusAction = logAs("gotfocus");
    d.lostFocusAction = logAs("lostfocus");
    d.scrollUpAction = logAs("up");
    d.scrollDownAction = logAs("down");
    d.scrollLeftAction = logAs("left");
    d.scrollRightAction = logAs("right");
    d.vScrollBoxAction = logAs("vbox");
    d.hScrollBoxAction = logAs("hbox");
    Window w = define(d);
    // The tests compare the complete log right after this function, so defining and activating
    // must not log anything themselves. A new logged action that fires during activation would
    // break them.
    tvx::ACTIVATEWINDOW(List{d.name}, true);
    return w;
  }
  Window main_;
  // Entries in the order the actions ran; tests that loop over cases clear it at the start of each
  // round.
  std::vector<std::string> log_;
};

TEST_F(DispatcherTest, MenuCommandsRunTheItemOnceWithTheItemAsContext) {
  struct Case {
    std::string name;
    std::uint32_t code;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Item_1", 0, {"0 /C/1/Form_1/Item_1"}},
      {"", 0, {"0 /C/1/Form_1/"}},  // unnamed items still run
      {"Item_1", 1, {}},            // an accelerator is not a menu command
  };
  for (const auto& c : cases) {
    // Without this, the items of earlier rounds would still answer to id 300, and the new one
    // would not get index 1.
    tvx::registry().Controls.clear();
    log_.clear();
    // The action logs its first argument ahead of the context; a menu item is handed 0.
    addMenuItem(main_, c.name, 300, runtime::ActionFn([this](const runtime::Args& args) {
                  log_.push_back(std::to_string(args.at(0).whole()) + " " + contextText());
                  return Value();
                }));
    // The low word is the item id and the high word the code: code 1 gives 0x1012C, which still
    // holds id 300 but must not run the item.
    EXPECT_EQ(tvx::EVENTS(main_, WM_COMMAND, (WParam(c.code) << 16) | 300, 0), 0);
    EXPECT_EQ(log_, c.expected) << c.name << " " << c.code;
    EXPECT_EQ(contextText(), "//0//");
  }
}

TEST_F(DispatcherTest, TimerRunsWhateverControlHasTheId) {
  for (const char* kind : {"TIMER", "LABEL", "MENU"}) {
    tvx::registry().Controls.clear();
    log_.clear();
    const int slot = addMenuItem(main_, "T", 77, [this] { log_.push_back(contextText()); });
    // addMenuItem() makes a MENU record; changing the type afterwards shows that the timer looks
    // for the id and not for the kind of control.
    tvx::control(slot).Type = kind;
    tvx::EVENTS(main_, WM_TIMER, 77, 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"/C/1/Form_1/T"})) << kind;
  }
  log_.clear();
  // No control has id 78, so the message passes without an action and without an error.
  tvx::EVENTS(main_, WM_TIMER, 78, 0);
  EXPECT_TRUE(log_.empty());
}

// One close request. An lParam of 0 stands for the user and 1 for the program itself. A result of
// 1 means the close was refused, 0 that the form was released.
struct CloseCase {
  const char* label;
  int mode;
  LParam lParam;
  std::optional<int> answer;  // the box's answer, when one is asked
  LResult result;
  std::vector<std::string> boxes;  // "text|title|style"
};

class CloseModeTest : public DispatcherTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseModeTest, ModesDecideWhetherTheUserMayClose) {
  const CloseCase& c = GetParam();
  const Window w = defineLogged(standardForm("Form_2"));
  tvx::registry().InteractiveCloseMode = c.mode;
  // Must be set before the close message, because the answer is needed while EVENTS is still
  // running. Cases without an answer expect no question.
  if (c.answer) sim_.scriptMessageBox(*c.answer);
  // Drops the boxes recorded so far, so that just those of the close are compared. The scripted
  // answer has to survive this, since the mode 2 cases depend on it.
  sim_.clearRecords();
  EXPECT_EQ(tvx::EVENTS(w, WM_CLOSE, 0, c.lParam), c.result);
  std::vector<std::string> boxes;
  for (const auto& b : sim_.messageBoxes())
    boxes.push_back(b.text + "|" + b.title + "|" + std::to_string(b.style));
  EXPECT_EQ(boxes, c.boxes);
  // The empty test comes first because back() on an empty log is undefined. The release action
  // must have run exactly when the result is 0.
  const bool released = !log_.empty() && log_.back() == "release WINDOW_RELEASE/W/2/Form_2/";
  EXPECT_EQ(released, c.result == 0);
}

// The style is written in decimal to match the text built in the test: 0x41010 becomes 266256.
// Both strings must stay above the table, which copies them while the file's objects are
// initialized in order.
const std::string kStop = "Close not allowed|Stop|" + std::to_string(0x41010);
const std::string kAsk = "Are you sure ?|Close Window|" + std::to_string(0x40024);

// Mode 0 refuses the user with a notice and mode 2 asks, but both let the program close without a
// box. Mode 3 lets this form close because it is not the main one, and the unlisted mode 9 behaves
// like mode 1.
const CloseCase kCloseCases[] = {
    {"mode0_user", 0, 0, {}, 1, {kStop}},  {"mode0_program", 0, 1, {}, 0, {}},
    {"mode1_user", 1, 0, {}, 0, {}},       {"mode2_no", 2, 0, IDNO, 1, {kAsk}},
    {"mode2_yes", 2, 0, IDYES, 0, {kAsk}}, {"mode2_program", 2, 1, {}, 0, {}},
    {"mode3_not_main", 3, 0, {}, 0, {}},   {"mode9_user", 9, 0, {}, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Modes, CloseModeTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DispatcherTest, InteractiveCloseActionRefusesOnlyWithFalse) {
  struct Case {
    Value answer;
    LResult result;
  };
  // Just a real false refuses. An empty value and the number 0 count as consent, so an action that
  // returns nothing does not block the close.
  const Case cases[] = {{false, 1}, {true, 0}, {Value(), 0}, {0, 0}};
  int n = 0;
  for (const auto& c : cases) {
    // A new name each round, because the form whose close was refused stays defined and its name
    // cannot be used again.
    tvx::WindowDefinition d = standardForm("F" + std::to_string(++n));
    std::string seenType;
    d.interactiveCloseAction = [&seenType, answer = c.answer] {
      seenType = tvx::registry().Event.EventType;
      return answer;
    };
    const Window w = defineLogged(d);
    EXPECT_EQ(tvx::EVENTS(w, WM_CLOSE, 0, 0), c.result) << runtime::describe(c.answer);
    EXPECT_EQ(seenType, "WINDOW_ONINTERACTIVECLOSE");
  }
}

TEST_F(DispatcherTest, EscapeInAnEditBoxRefusesTheClose) {
  const Window w = defineLogged(standardForm("Form_2"));
  // A plain window serves as the edit box; the control record below, with its type and handle, is
  // what makes the framework treat it as one.
  const Window edit = sim_.createWindow({0, "static", "", WS_CHILD, 0, 0, 10, 10, w});
  const int slot = addMenuItem(w, "Edit_1", 0, {});
  tvx::control(slot).Type = "EDIT";
  tvx::control(slot).Handle = edit;
  sim_.setFocus(edit);
  std::array<std::uint8_t, 256> keys{};
  // The high bit of an entry means that the key is down. The rest of the array is zero, so no
  // other key is held.
  keys[VK_ESCAPE] = 0x80;
  sim_.setKeyboardState(keys);
  EXPECT_EQ(tvx::EVENTS(w, WM_CLOSE, 0, 0), 1);
  // Focus and form stay the same and just the key is released, so the second close shows that
  // Escape caused the refusal.
  keys[VK_ESCAPE] = 0;
  sim_.setKeyboardState(keys);
  EXPECT_EQ(tvx::EVENTS(w, WM_CLOSE, 0, 0), 0);
  // A single entry: the refused close did not run the release action.
  EXPECT_EQ(log_, (std::vector<std::string>{"release WINDOW_RELEASE/W/2/Form_2/"}));
}

TEST_F(DispatcherTest, CommandsFromControlWindowsRunByKindAndCode) {
  struct Case {
    const char* kind;
    std::uint32_t id, code;
    bool runs;
  };
  // Code 0 runs a button, label or image, but a GETBOX needs id 0 as well, and a RICHEDIT runs on
  // code 1538 instead. A CHECKBOX does not run on code 0.
  const Case cases[] = {
      {"BUTTON", 5, 0, true},      {"BUTTON", 5, 1, false},   {"LABEL", 5, 0, true},
      {"IMAGE", 5, 0, true},       {"GETBOX", 0, 0, true},    {"GETBOX", 5, 0, false},
      {"RICHEDIT", 5, 1538, true}, {"RICHEDIT", 5, 0, false}, {"CHECKBOX", 5, 0, false},
  };
  const Window button = sim_.createWindow({0, "static", "", WS_CHILD, 0, 0, 10, 10, main_});
  for (const auto& c : cases) {
    tvx::registry().Controls.clear();
    int runs = 0;
    // The record's id is 0 while most messages carry 5, so the control must be found by the window
    // handle passed in lParam.
    const int slot = addMenuItem(main_, "C", 0, [&runs] { ++runs; });
    tvx::control(slot).Type = c.kind;
    tvx::control(slot).Handle = button;
    tvx::EVENTS(main_, WM_COMMAND, (WParam(c.code) << 16) | c.id,
                static_cast<LParam>(button.value));
    EXPECT_EQ(runs, c.runs ? 1 : 0) << c.kind << " " << c.id << " " << c.code;
  }
}

TEST_F(DispatcherTest, AFormWithoutAutoReleaseIsHiddenNotReleased) {
  tvx::WindowDefinition d = standardForm("Form_2");
  d.noAutoRelease = true;
  const Window w = defineLogged(d);
  ASSERT_TRUE(sim_.window(w)->visible);
  // Even a close by the program (lParam 1) just hides this form. The answer is 1, the record stays
  // defined and the release action does not run.
  EXPECT_EQ(tvx::EVENTS(w, WM_CLOSE, 0, 1), 1);
  EXPECT_FALSE(sim_.window(w)->visible);
  EXPECT_TRUE(tvx::ISWINDOWDEFINED("Form_2"));
  EXPECT_TRUE(log_.empty());
}

TEST_F(DispatcherTest, ClosingTheMainWindowReleasesEverything) {
  // The exit leaves through an exception in the middle of the pumping, so deliver() does not
  // return and run() has to catch it.
  Ending e = run([this] { deliver(main_, WM_CLOSE, 0, 0); });
  EXPECT_EQ(e.kind, Ending::Kind::Exited);
  EXPECT_EQ(e.exitCode, 0);
}

TEST_F(DispatcherTest, DestroyClearsTheFormItsControlsAndEndsItsLoop) {
  const Window w = defineLogged(standardForm("Form_2"));
  const int item = addMenuItem(w, "Item_2", 55, {});
  // Belongs to the other form and must survive, which shows that the clean-up goes by the parent
  // window and does not empty the whole control list.
  const int kept = addMenuItem(main_, "Item_1", 56, {});
  sim_.destroyWindow(w);
  EXPECT_TRUE(tvx::control(item).Deleted);
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Item_2", "Form_2"));
  EXPECT_FALSE(tvx::control(kept).Deleted);
  EXPECT_TRUE(tvx::form(2).Deleted);
  EXPECT_EQ(tvx::form(2).Name, "");
  // The name index must be cleared along with the record; otherwise the old name would still lead
  // to slot 2.
  EXPECT_EQ(run([] { tvx::GETFORMINDEX("Form_2"); }).kind, Ending::Kind::RunTimeError);
  platform::Message m;
  // Form_2 was activated alone, so its destruction ends its group and queues a quit message.
  ASSERT_TRUE(sim_.peekMessage(m, true));
  EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(DispatcherTest, MouseMessagesStoreThePositionAndRunTheirActions) {
  const Window w = defineLogged(standardForm("Form_2"));
  // The row is in the high word and the column in the low word: 20 * 65536 + 10 = 1310730.
  const LParam at = (20 << 16) | 10;  // row 20, column 10
  struct Step {
    std::uint32_t message;
    WParam wParam;
    bool contextMenus;
    std::vector<std::string> log;
    int state;
  };
  // The order matters, because the mouse state carries over. The third step leaves the 0 of the
  // button release, the fourth sets 2, and both moves keep it. A right click runs the click action
  // just when context menus are off, and wParam 1 turns a move into a drag.
  const Step steps[] = {
      {WM_LBUTTONDOWN, 0, true, {"click /W/2/Form_2/"}, 1},
      {WM_LBUTTONUP, 0, true, {}, 0},
      {WM_RBUTTONDOWN, 0, true, {}, 0},
      {WM_RBUTTONDOWN, 0, false, {"click /W/2/Form_2/"}, 2},
      {WM_MOUSEMOVE, 1, true, {"drag /W/2/Form_2/"}, 2},
      {WM_MOUSEMOVE, 0, true, {"move /W/2/Form_2/"}, 2},
  };
  for (const auto& s : steps) {
    log_.clear();
    // Reset each round, so that a position left by the previous step cannot satisfy the checks
    // below.
    tvx::registry().MouseRow = tvx::registry().MouseCol = 0;
    tvx::registry().ShowContextMenus = s.contextMenus;
    EXPECT_EQ(tvx::EVENTS(w, s.message, s.wParam, at), 0);
    EXPECT_EQ(log_, s.log) << s.message;
    EXPECT_EQ(tvx::registry().MouseState, s.state) << s.message;
    if (!s.log.empty()) {
      EXPECT_EQ(tvx::registry().MouseRow, 20);
      EXPECT_EQ(tvx::registry().MouseCol, 10);
    }
  }
}

TEST_F(DispatcherTest, SizeAndMoveRunTheirActionsOnceTheMainFormIsActive) {
  tvx::WindowDefinition fixed = standardForm("Fixed");
  fixed.noSize = true;
  const Window sizing = defineLogged(standardForm("Sizing"));
  const Window noBorder = defineLogged(fixed);
  struct Case {
    Window w;
    std::uint32_t message;
    WParam wParam;
    std::string action;
  };
  // The same wParam 0 runs "size" on a form with a sizing border and "restore" on one without.
  // Values 2 and 1 select maximize and minimize.
  const Case cases[] = {
      {sizing, WM_SIZE, 2, "maximize"}, {sizing, WM_SIZE, 1, "minimize"},
      {sizing, WM_SIZE, 0, "size"},     {noBorder, WM_SIZE, 0, "restore"},
      {sizing, WM_SIZE, 4, "size"},     {sizing, WM_MOVE, 0, "moved"},
  };
  for (const auto& c : cases) {
    log_.clear();
    tvx::EVENTS(c.w, c.message, c.wParam, 0);
    ASSERT_EQ(log_.size(), 1u) << c.action;
    // Compares just the action's name, the part before the first space, and ignores the logged
    // context.
    EXPECT_EQ(log_[0].substr(0, log_[0].find(' ')), c.action);
  }
  // Switches the flag off by hand. The same messages that ran actions above must now do nothing.
  tvx::registry().MainActivated = false;
  log_.clear();
  tvx::EVENTS(sizing, WM_SIZE, 2, 0);
  tvx::EVENTS(sizing, WM_MOVE, 0, 0);
  EXPECT_TRUE(log_.empty());
}

TEST_F(DispatcherTest, FocusMessagesRunTheFocusActions) {
  const Window w = defineLogged(standardForm("Form_2"));
  EXPECT_EQ(tvx::EVENTS(w, WM_SETFOCUS, 0, 0), 0);
  EXPECT_EQ(tvx::registry().LastActiveHandle, w);
  // wParam 0 means that the form loses activation and runs the lost-focus action. The message with
  // 1 adds nothing, so three messages leave two log entries.
  EXPECT_EQ(tvx::EVENTS(w, WM_ACTIVATE, 0, 0), 0);
  EXPECT_EQ(tvx::EVENTS(w, WM_ACTIVATE, 1, 0), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"gotfocus WINDOW_GOTFOCUS/W/2/Form_2/",
                                            "lostfocus WINDOW_LOSTFOCUS/W/2/Form_2/"}));
}

TEST_F(DispatcherTest, PaintAnswersOneAfterThePaintAction) {
  const Window w = defineLogged(standardForm("Form_2"));
  // The answer 1 depends on the window belonging to a form; a handle without a record gets 0.
  EXPECT_EQ(tvx::EVENTS(w, WM_PAINT, 0, 0), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"paint /W/2/Form_2/"}));
  EXPECT_EQ(tvx::EVENTS(Window(0xBAD), WM_PAINT, 0, 0), 0);
}

TEST_F(DispatcherTest, SizeLimitsAreCopiedIntoTheSystemsStructure) {
  // Eight different numbers, so that a mix-up shows. They fill the structure in x, y pairs:
  // largest size, position, smallest and largest tracking size.
  tvx::form(1).MinMaxInfo = {1, 2, 3, 4, 5, 6, 7, 8};
  tvx::MinMaxInfoBlock block{{-9, -9}, {}, {}, {}, {}};
  EXPECT_EQ(tvx::EVENTS(main_, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&block)), 0);
  // The reserved point was preset to -9 and must come through untouched.
  EXPECT_EQ(block.reserved.x, -9);
  EXPECT_EQ(block.maxSize.x, 1);
  EXPECT_EQ(block.maxPosition.y, 4);
  EXPECT_EQ(block.minTrackSize.x, 5);
  EXPECT_EQ(block.maxTrackSize.y, 8);
}

TEST_F(DispatcherTest, TrayAndMenuMessagesGoToTheirSeams) {
  std::vector<std::string> calls;
  // Replaces the tray and menu handlers with recorders, so the test sees which messages the
  // dispatcher hands on and with which values.
  tvx::dispatcherSeams().tray = [&](Window w, WParam wp, LParam lp) {
    calls.push_back("tray " + std::to_string(w == main_) + " " + std::to_string(wp) + " " +
                    std::to_string(lp));
    return LResult(0);
  };
  tvx::dispatcherSeams().menuMessage = [&](Window, std::uint32_t m, WParam, LParam) {
    calls.push_back("menu " + std::to_string(m));
    return LResult(0);
  };
  tvx::EVENTS(main_, WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN);
  tvx::EVENTS(main_, WM_CONTEXTMENU, 0, 0);
  tvx::EVENTS(main_, WM_MENUSELECT, 0, 0);
  tvx::EVENTS(main_, WM_MEASUREITEM, 0, 0);
  tvx::EVENTS(main_, WM_MEASUREITEM, 3, 0);  // a control's, not a menu's
  // Four calls for five messages, since the measure request with a nonzero wParam is not handed
  // on. 513 is the mouse message that the tray message carried in its lParam.
  EXPECT_EQ(calls, (std::vector<std::string>{"tray 1 0 513", "menu 123", "menu 287", "menu 44"}));

  EXPECT_FALSE(tvx::menuOpen());
  // The open and close messages of a popup menu switch the flag that menuOpen() reports.
  tvx::EVENTS(main_, WM_INITMENUPOPUP, 0, 0);
  EXPECT_TRUE(tvx::menuOpen());
  tvx::EVENTS(main_, WM_UNINITMENUPOPUP, 0, 0);
  EXPECT_FALSE(tvx::menuOpen());
}

TEST_F(DispatcherTest, ExceptionInAnActionIsARunTimeErrorAfterTheContextIsRestored) {
  // A plain C++ exception from an action is turned into an error record, with its what() text as
  // the description.
  addMenuItem(main_, "Bad", 9, [] { throw std::runtime_error("no such track"); });
  Ending e = run([this] { tvx::EVENTS(main_, WM_COMMAND, 9, 0); });
  ASSERT_EQ(e.kind, Ending::Kind::RunTimeError);
  EXPECT_EQ(e.record->description, "no such track");
  EXPECT_EQ(e.record->subsystem, "TVX");
  EXPECT_EQ(contextText(), "//0//");
  // The error handler leaves by throwing, so the context must be popped before the error is
  // raised; otherwise this entry would remain and later events would see a wrong context.
  EXPECT_TRUE(tvx::registry().EventInfoStack.empty());
}

// Adds recording routines to the dispatcher set-up. These tests send messages through the platform
// instead of calling EVENTS, so the window procedure itself takes part.
class WindowProcedureTest : public DispatcherTest {
 protected:
  // The routine logs the four values and answers with the number the test chose.
  void install(const std::string& name, LResult answer) {
    runtime::registerRoutine(name, [this, name, answer](const runtime::Args& a) -> Value {
      std::string line = name;
      for (const auto& v : a) line += " " + std::to_string(v.whole());
      calls_.push_back(line);
      return static_cast<long long>(answer);
    });
  }
  std::vector<std::string> calls_;
};

TEST_F(WindowProcedureTest, TheNamedRoutineGetsEveryMessageAndANonZeroAnswerIsKept) {
  install("MYEVENTS", 5);
  // Written in mixed case on purpose: the routine is registered as MYEVENTS and must still be
  // found.
  tvx::SETEVENTSFUNC("myEvents");
  EXPECT_EQ(sim_.sendMessage(main_, WM_USER + 1, 2, -3), 5);
  ASSERT_EQ(calls_.size(), 1u);
  // The routine receives window, message, wParam and lParam in this order. WM_USER + 1 is 1025,
  // and the negative lParam keeps its sign.
  EXPECT_EQ(calls_[0], "MYEVENTS " + std::to_string(main_.value) + " 1025 2 -3");
}

TEST_F(WindowProcedureTest, AZeroOrNonNumberAnswerGetsTheDefaultProcessing) {
  int n = 0;
  for (const Value& answer : {Value(0), Value("text"), Value()}) {
    // A new form each round, because the close at the end of the round destroys its window.
    const Window w = define(standardForm("F" + std::to_string(++n)));
    // Registering the same name again replaces the routine of the previous round.
    runtime::registerRoutine("QUIET", [answer](const runtime::Args&) { return answer; });
    tvx::SETEVENTSFUNC("QUIET");
    // The default procedure destroys a window that is asked to close.
    sim_.sendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(sim_.window(w)) << runtime::describe(answer);
  }
}

TEST_F(WindowProcedureTest, ANewRoutineTakesEffectAtTheNextMessage) {
  install("SECOND", 0);
  runtime::registerRoutine("FIRST", [this](const runtime::Args&) -> Value {
    calls_.push_back("FIRST");
    // Changes the routine while the old one is still running. The current message is finished by
    // FIRST, and the next one goes to SECOND.
    tvx::SETEVENTSFUNC("second");
    return 0;
  });
  tvx::SETEVENTSFUNC("FIRST");
  sim_.sendMessage(main_, WM_USER, 0, 0);
  sim_.sendMessage(main_, WM_USER, 0, 0);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0], "FIRST");
  EXPECT_EQ(calls_[1].substr(0, 6), "SECOND");
}

TEST_F(WindowProcedureTest, AMissingRoutineIsAnUndefinedFunctionError) {
  // Setting an unknown name raises no error, as this line stands outside run(); the lookup fails
  // when a message arrives.
  tvx::SETEVENTSFUNC("NOPE");
  Ending e = run([this] { sim_.sendMessage(main_, WM_USER, 0, 0); });
  ASSERT_EQ(e.kind, Ending::Kind::RunTimeError);
  EXPECT_EQ(e.record->subsystem, "BASE");
  EXPECT_EQ(e.record->description, "Undefined function");
  EXPECT_EQ(e.record->operation, "NOPE");
}

TEST_F(DispatcherTest, TheFormsScrollBarsRunItsScrollActions) {
  const Window w = defineLogged(standardForm("Form_2"));
  struct Step {
    std::uint32_t message;
    std::uint32_t code;
    LParam bar;  // 0: the form's own scroll bar
    const char* ran;
  };
  // Paging, positioning and the two ends all run the vertical box action, while tracking and the
  // end of scrolling run nothing. SB_TOP differs by direction: it runs "vbox" on the vertical bar
  // but nothing on the horizontal one.
  const Step steps[] = {
      {WM_VSCROLL, SB_LINEUP, 0, "up"},          {WM_VSCROLL, SB_LINEDOWN, 0, "down"},
      {WM_VSCROLL, SB_PAGEUP, 0, "vbox"},        {WM_VSCROLL, SB_PAGEDOWN, 0, "vbox"},
      {WM_VSCROLL, SB_THUMBPOSITION, 0, "vbox"}, {WM_VSCROLL, SB_TOP, 0, "vbox"},
      {WM_VSCROLL, SB_BOTTOM, 0, "vbox"},        {WM_VSCROLL, SB_THUMBTRACK, 0, ""},
      {WM_VSCROLL, SB_ENDSCROLL, 0, ""},         {WM_HSCROLL, SB_LINEUP, 0, "left"},
      {WM_HSCROLL, SB_LINEDOWN, 0, "right"},     {WM_HSCROLL, SB_PAGEDOWN, 0, "hbox"},
      {WM_HSCROLL, SB_THUMBPOSITION, 0, "hbox"}, {WM_HSCROLL, SB_TOP, 0, ""},
      {WM_VSCROLL, SB_LINEUP, 0x777, ""},  // a slider control's
  };
  for (const Step& step : steps) {
    log_.clear();
    // The 5 in the high word plays the scroll position. It shows that the dispatcher compares just
    // the low word with the code.
    EXPECT_EQ(tvx::EVENTS(w, step.message, step.code | (5u << 16), step.bar), 0);
    // An empty text in `ran` stands for no action, so an empty log is expected.
    const std::vector<std::string> expected =
        *step.ran ? std::vector<std::string>{std::string(step.ran) + " /W/2/Form_2/"}
                  : std::vector<std::string>{};
    EXPECT_EQ(log_, expected) << step.message << " " << step.code;
  }
}

TEST_F(DispatcherTest, DroppedFilesBringTheFormForwardRunItsDropActionAndEndTheDrop) {
  tvx::WindowDefinition d = standardForm("Form_2");
  runtime::Args got;
  std::string context;
  d.dropFilesAction = runtime::Action([&](const runtime::Args& args) {
    got = args;
    context = contextText();
    return Value();
  });
  const Window w = define(d);
  tvx::ACTIVATEWINDOW(List{"Form_2"}, true);
  EXPECT_TRUE(sim_.window(w)->acceptsFiles);
  // Puts the main form in front first, so that the later check proves the drop brought Form_2
  // forward.
  sim_.setForegroundWindow(main_);
  const std::string before = contextText();
  sim_.dropFiles(w, {"/music/a.mp3", "/music/b c.wav"});
  // The drop stays open while its message waits in the queue; after the pumping the count must be
  // back at 0, or the dropped data would be left behind.
  EXPECT_EQ(sim_.openDrops(), 1u);
  tvx::PROCESSMESSAGES();
  // The action gets a single argument, the list of both paths in the order they were dropped.
  EXPECT_EQ(got, (runtime::Args{List{"/music/a.mp3", "/music/b c.wav"}}));
  EXPECT_EQ(context, before);  // the drop action runs outside the event context
  EXPECT_EQ(sim_.foregroundWindow(), w);
  EXPECT_EQ(sim_.openDrops(), 0u);
}

TEST_F(DispatcherTest, HelpOnAControlOpensTheHelpFilesPopUpAtItsHelpId) {
  // Built by hand because a handle and a help id are needed. No window stands behind 0x999, so the
  // control can only be found by comparing handles.
  tvx::ControlRecord button;
  button.Deleted = false;
  button.Type = "BUTTON";
  button.Name = "Help_1";
  button.Handle = Window(0x999);
  button.ParentHandle = main_;
  button.changeDetails().HelpId = 42;
  tvx::registry().Controls.push_back(button);
  tvx::registry().HelpFile = "sonvel.hlp";
  // Three requests, of which one may open help: the first has the button's handle but the wrong
  // context type, the second the right type but an unknown handle, and the third matches in both.
  tvx::HelpInfoBlock onMenu{sizeof(tvx::HelpInfoBlock), 2, 0, 0x999, 0, {}};
  tvx::HelpInfoBlock onOther{sizeof(tvx::HelpInfoBlock), HELPINFO_WINDOW, 0, 0x123, 0, {}};
  tvx::HelpInfoBlock onButton{sizeof(tvx::HelpInfoBlock), HELPINFO_WINDOW, 7, 0x999, 0, {}};
  for (const auto* request : {&onMenu, &onOther, &onButton})
    EXPECT_EQ(tvx::EVENTS(main_, WM_HELP, 0, reinterpret_cast<LParam>(request)), 0);
  const auto asked = sim_.helpRequests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].window, main_);
  EXPECT_EQ(asked[0].file, "sonvel.hlp");
  EXPECT_EQ(asked[0].command, HELP_CONTEXTPOPUP);
  // The number passed on is the control's HelpId, not the 7 that came with the request.
  EXPECT_EQ(asked[0].data, 42u);
}

}  // namespace
}  // namespace coretest
