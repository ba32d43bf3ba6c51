/*
 * Defines player controls and drives them against a fake platform that records windows, moves,
 * messages and boxes instead of showing anything. Each test starts with its own fake and a program
 * holding one form, then checks both what reached the platform and what the control registry kept.
 * A definition creates the media window, moves it and fills a record; later operations find that
 * record by control and form name and send one message to its window. Fatal framework errors
 * surface as a ProcessExit exception, so a test can go on and read the reported box.
 */
#include "framework/services/player_control.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "platform/constants.h"
#include "player_fixture.h"

namespace {

using testing_services::FreshProgram;
using testing_services::InstalledFake;
using testing_services::ProcessExit;
using tvx::Value;

// Differs from 500, the handle the tests expect for the first media window, so parent and child
// cannot be mixed up unnoticed.
constexpr platform::Window kForm{300};

class Player : public ::testing::Test {
 protected:
  // Form_1 must exist before any definition names it, or the definition ends the program. The
  // reply 77 is neither zero nor a likely result, so a test can tell an answer passed on from one
  // replaced by 0.
  void SetUp() override {
    program.defineForm("Form_1", kForm);
    fake.reply = [](const testing_services::SentMessage&) { return platform::LResult(77); };
  }

  // The baseline definition, which tests copy and change field by field. It leaves helpId out,
  // which the first test then expects to be nil in the record. Passing a nil file makes a player
  // without a file.
  tvx::PlayerDefinition sonvels(Value file = "D:\\Music\\a.mp3") {
    return {.name = "Play_1",
            .form = "Form_1",
            .file = file,
            .col = 0,
            .row = 0,
            .width = 0,
            .height = 0,
            .noAutoSizeWindow = false,
            .noAutoSizeMovie = false,
            .noErrorDialog = false,
            .noMenu = false,
            .noOpen = false,
            .noPlaybar = false,
            .showAll = false,
            .showMode = false,
            .showName = false,
            .showPos = false};
  }

  // The text of the box that reported a framework error, once the program ended.
  template <class F>
  std::string frameworkError(F&& f) {
    // The framework ends the program on such errors, and here that arrives as an exception. If f
    // returns normally the result is "no error", which matches none of the expected texts, so a
    // missing fault fails the test too.
    try {
      f();
    } catch (const ProcessExit&) {
      return fake.boxes.empty() ? "" : fake.boxes.back().text;
    }
    return "no error";
  }

  // Members are built in this order: fake refers into installed, so installed has to come first.
  InstalledFake installed;
  testing_services::FakePlatform& fake = installed.fake;
  FreshProgram program;
};

TEST_F(Player, SonvelsDefinitionMakesAHiddenZeroSizedChildAndItsRecord) {
  tvx::DEFINEPLAYER(sonvels());
  ASSERT_EQ(fake.mediaWindows.size(), 1u);
  EXPECT_EQ(fake.mediaWindows[0].parent, kForm);
  EXPECT_EQ(fake.mediaWindows[0].instance, 0u);
  EXPECT_EQ(fake.mediaWindows[0].style, 0x50800000u);
  EXPECT_EQ(fake.mediaWindows[0].file, "D:\\Music\\a.mp3");
  ASSERT_EQ(fake.moves.size(), 1u);
  EXPECT_EQ(fake.moves[0].window, platform::Window(500));
  EXPECT_EQ(std::tie(fake.moves[0].x, fake.moves[0].y, fake.moves[0].width, fake.moves[0].height),
            std::make_tuple(0, 0, 0, 0));
  EXPECT_TRUE(fake.moves[0].repaint);
  EXPECT_TRUE(fake.boxes.empty());

  // Found by name in any letter case.
  int slot = tvx::GETCONTROLINDEX("PLAY_1", "form_1");
  const auto& r = tvx::control(slot);
  EXPECT_FALSE(r.Deleted);
  EXPECT_EQ(r.Type, "PLAYER");
  EXPECT_EQ(r.Name, "Play_1");
  EXPECT_EQ(r.Handle, platform::Window(500));
  EXPECT_EQ(r.ParentHandle, kForm);
  EXPECT_EQ(r.Id, 0);
  const tvx::ControlDetails& d = r.details();
  EXPECT_EQ(std::tie(d.Row, d.Col, d.Width, d.Height), std::make_tuple(0, 0, 0, 0));
  EXPECT_EQ(std::tie(d.ContainerRow, d.ContainerCol), std::make_tuple(-1, -1));
  EXPECT_EQ(d.FontAttributes, (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(r.Visible);
  EXPECT_TRUE(r.Enabled);
  EXPECT_TRUE(d.HelpId.isNil());
  EXPECT_TRUE(d.Value.isNil());
  EXPECT_EQ(r.PageMap, runtime::List{});
  EXPECT_EQ(r.Caption, "");
}

TEST_F(Player, PositionSizeAndHelpIdAreKept) {
  auto d = sonvels(Value());
  d.col = 10;
  d.row = 20;
  d.width = 30;
  d.height = 40;
  d.helpId = 99;
  tvx::DEFINEPLAYER(d);
  EXPECT_EQ(fake.mediaWindows[0].file, std::nullopt);
  // The column becomes x and the row becomes y. Four different numbers make a swapped pair
  // visible, which the all-zero definition could not do.
  EXPECT_EQ(std::tie(fake.moves[0].x, fake.moves[0].y, fake.moves[0].width, fake.moves[0].height),
            std::make_tuple(10, 20, 30, 40));
  const auto& r = tvx::control(tvx::GETCONTROLINDEX("Play_1", "Form_1"));
  const tvx::ControlDetails& kept = r.details();
  EXPECT_EQ(std::tie(kept.Col, kept.Row, kept.Width, kept.Height), std::make_tuple(10, 20, 30, 40));
  EXPECT_EQ(kept.HelpId, Value(99));
}

// Calls INITPLAYER directly with a flag list, where the position in the list selects the bit. With
// only index 2 true, for example, the style is 0x50800000 | 0x4000 = 0x50804000.
TEST_F(Player, EachFlagAddsItsMediaWindowBit) {
  // The entries overlap: 0x0070 at index 6 already contains the 0x0040, 0x0010 and 0x0020 of the
  // last three.
  const std::uint32_t bits[] = {0x0001, 0x0004, 0x4000, 0x0008, 0x8000,
                                0x0002, 0x0070, 0x0040, 0x0010, 0x0020};
  for (std::size_t i = 0; i < std::size(bits); ++i) {
    runtime::List flags(10, false);
    flags[i] = true;
    tvx::INITPLAYER(kForm, Value(), Value(), Value(), Value(), Value(), flags);
    EXPECT_EQ(fake.mediaWindows.back().style, 0x50800000u | bits[i]) << "flag " << i + 8;
  }
  // Only a logical true counts; absent flags are false.
  tvx::INITPLAYER(kForm, Value(), Value(), Value(), Value(), Value(), {1, "yes", Value()});
  EXPECT_EQ(fake.mediaWindows.back().style, 0x50800000u);
  tvx::INITPLAYER(kForm, Value(), Value(), Value(), Value(), Value(), runtime::List(10, true));
  // All ten bits joined give 0xC07F: 0x000F from the four low ones, 0x0070 and 0xC000. The
  // overlapping entries add nothing, because the bits are ORed and not summed.
  EXPECT_EQ(fake.mediaWindows.back().style, 0x5080C07Fu);
}

// A null window is reported but does not end the program. The record is made all the same, so the
// name counts as defined and later calls by name must cope with a null handle.
TEST_F(Player, FailedCreationWarnsAndStillMakesTheRecord) {
  fake.makeMediaWindow = [](const std::optional<std::string>&) { return platform::Window(); };
  tvx::DEFINEPLAYER(sonvels());
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].owner, 0u);
  EXPECT_EQ(fake.boxes[0].text, "Player Creation Failed!");
  EXPECT_EQ(fake.boxes[0].title, "Error!");
  EXPECT_EQ(fake.boxes[0].style, 0x1030u);
  // There is no window to place, so the move that normally follows creation is left out.
  EXPECT_TRUE(fake.moves.empty());
  EXPECT_FALSE(tvx::GETCONTROLHANDLE("Play_1", "Form_1"));
  // The fake would answer 77, so 0 shows that the length is given without asking a window; the
  // empty sent list confirms it.
  EXPECT_EQ(tvx::GETPLAYERLENGTH("Play_1", "Form_1"), 0);
  EXPECT_TRUE(fake.sent.empty());
}

// While a form definition is open, the active form wins over the form named in the player
// definition. "Nowhere" would otherwise end the program, as the fault cases show.
TEST_F(Player, AnOpenFormDefinitionIsTheParent) {
  program.defineForm("Other", platform::Window(301));
  tvx::registry().FormDefinitionOpen = true;
  tvx::registry().ActiveFormName = "Other";
  auto d = sonvels();
  d.form = "Nowhere";
  tvx::DEFINEPLAYER(d);
  EXPECT_EQ(fake.mediaWindows[0].parent, platform::Window(301));
  EXPECT_TRUE(tvx::ISCONTROLDEFINED("Play_1", "Other"));
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Play_1", "Form_1"));
}

// One faulty definition: the form it names, whether an identical one is made first, and the text
// the error box must contain.
struct DefinitionFault {
  Value form;
  bool defineTwice;
  std::string text;
};

class PlayerFaults : public Player, public ::testing::WithParamInterface<DefinitionFault> {};

TEST_P(PlayerFaults, EndTheProgramWithTheFrameworkText) {
  const auto& c = GetParam();
  auto d = sonvels();
  d.form = c.form;
  // This first definition has to succeed so that the second one meets an existing control. It also
  // explains the one media window allowed below.
  if (c.defineTwice) tvx::DEFINEPLAYER(d);
  auto text = frameworkError([&] { tvx::DEFINEPLAYER(d); });
  // Searches for the text rather than comparing it whole, so the box may say more around it.
  EXPECT_NE(text.find(c.text), std::string::npos) << text;
  EXPECT_EQ(fake.mediaWindows.size(), c.defineTwice ? 1u : 0u);  // nothing made for the fault
}

// A nil form is reported under the name "Parent". In the last case FORM_1 finds Form_1, because
// letter case is ignored, and the message repeats the spelling that was passed in.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlayerFaults,
    ::testing::Values(
        DefinitionFault{"Nowhere", false, "Window: Nowhere is not defined. Program terminated."},
        DefinitionFault{Value(), false, "Window: Parent is not defined. Program terminated."},
        DefinitionFault{"Form_1", true,
                        "Control: Play_1 Of Form_1 Already defined. Program terminated."},
        DefinitionFault{"FORM_1", true,
                        "Control: Play_1 Of FORM_1 Already defined. Program terminated."}));

// One MCIFUNC code with its argument, the message and lParam expected at the window, and the value
// handed back to the caller.
struct Call {
  int code;
  Value argument;
  std::uint32_t message;  // 0: nothing is sent
  platform::LParam lParam;
  std::int32_t result;
};

class Mcifunc : public Player, public ::testing::WithParamInterface<Call> {};

TEST_P(Mcifunc, SendsOneMessageAndAnswers) {
  const auto& c = GetParam();
  EXPECT_EQ(tvx::MCIFUNC(platform::Window(500), c.code, c.argument), c.result);
  // Codes without an operation send nothing and answer 0.
  if (c.message == 0) {
    EXPECT_TRUE(fake.sent.empty());
    return;
  }
  ASSERT_EQ(fake.sent.size(), 1u);
  const auto& m = fake.sent[0];
  EXPECT_EQ(m.window, platform::Window(500));
  EXPECT_EQ(m.message, c.message);
  EXPECT_EQ(m.wParam, 0u);
  // Code 9 carries text, so the text is compared and the lParam in its table row is not looked at.
  if (c.code == 9) {
    EXPECT_EQ(m.text, c.argument.text());
  } else {
    EXPECT_EQ(m.lParam, c.lParam);
  }
}

// Codes 1 to 18 are covered, with 0, -3, 19 and 1000 as codes outside the range. Codes 5, 13 and
// 16 answer 0 although the window replied 77. Some codes share a message and differ in lParam: 7
// and 8 both send 0x0807, with -2 and -1. Code 13 sends 1 only for a logical true, so the number 1
// gives 0, and code 15 drops the fraction, turning 800.7 into 800.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, Mcifunc,
    ::testing::Values(
        Call{1, {}, 0x0806, 0, 77}, Call{2, {}, 0x0808, 0, 77}, Call{3, {}, 0x0809, 0, 77},
        Call{4, {}, 0x0804, 0, 77}, Call{5, {}, 0x0010, 0, 0}, Call{6, {}, 0x046B, 0, 77},
        Call{7, {}, 0x0807, -2, 77}, Call{8, {}, 0x0807, -1, 77},
        Call{9, "E:\\b.wav", 0x0499, 0, 77}, Call{10, {}, 0x0499, -1, 77},
        Call{11, {}, 0x048B, 0, 77}, Call{12, {}, 0x0855, 0, 77}, Call{13, true, 0x0472, 1, 0},
        Call{13, false, 0x0472, 0, 0}, Call{13, 1, 0x0472, 0, 0}, Call{14, 1500, 0x0470, 1500, 77},
        Call{15, 800.7, 0x046E, 800, 77}, Call{16, 2, 0x046C, 2, 0}, Call{17, {}, 0x0468, 0, 77},
        Call{18, {}, 0x0466, 0, 77}, Call{0, {}, 0, 0, 0}, Call{-3, {}, 0, 0, 0},
        Call{19, {}, 0, 0, 0}, Call{1000, {}, 0, 0, 0}));

TEST_F(Player, RepliesAreSigned32BitNumbers) {
  fake.reply = [](const testing_services::SentMessage&) { return platform::LResult(0xFFFFFFFF); };
  // The 32 bits 0xFFFFFFFF are read as a signed number, so the caller gets -1 and not 4294967295.
  EXPECT_EQ(tvx::MCIFUNC(platform::Window(500), 17), -1);
}

using Named = void (*)(const Value&, const Value&);

struct NamedCase {
  Named operation;
  std::uint32_t message;
  platform::LParam lParam;
};

class NamedOperations : public Player, public ::testing::WithParamInterface<NamedCase> {};

// The definition itself sends no message, so the single one recorded comes from the operation.
// Control and form are named in other letter case than they were defined.
TEST_P(NamedOperations, ReachTheWindowByName) {
  tvx::DEFINEPLAYER(sonvels());
  GetParam().operation("play_1", "FORM_1");
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(fake.sent[0].window, platform::Window(500));
  EXPECT_EQ(fake.sent[0].message, GetParam().message);
  EXPECT_EQ(fake.sent[0].lParam, GetParam().lParam);
}

// The pairs equal those of the matching MCIFUNC codes: repeat on and off, for instance, are code
// 13 with true and with false.
INSTANTIATE_TEST_SUITE_P(EveryOperation, NamedOperations,
                         ::testing::Values(NamedCase{tvx::PLAYPLAYER, 0x0806, 0},
                                           NamedCase{tvx::STOPPLAYER, 0x0808, 0},
                                           NamedCase{tvx::PAUSEPLAYER, 0x0809, 0},
                                           NamedCase{tvx::CLOSEPLAYER, 0x0804, 0},
                                           NamedCase{tvx::DESTROYPLAYER, 0x0010, 0},
                                           NamedCase{tvx::EJECTPLAYER, 0x046B, 0},
                                           NamedCase{tvx::SETPLAYERPOSITIONEND, 0x0807, -2},
                                           NamedCase{tvx::SETPLAYERPOSITIONHOME, 0x0807, -1},
                                           NamedCase{tvx::OPENPLAYERDIALOG, 0x0499, -1},
                                           NamedCase{tvx::PLAYPLAYERREVERSE, 0x048B, 0},
                                           NamedCase{tvx::RESUMEPLAYER, 0x0855, 0},
                                           NamedCase{tvx::SETPLAYERREPEATON, 0x0472, 1},
                                           NamedCase{tvx::SETPLAYERREPEATOFF, 0x0472, 0}));

TEST_F(Player, OperationsWithAnArgumentAndReaders) {
  tvx::DEFINEPLAYER(sonvels());
  // Length and position get different replies, so a reader that sent the wrong message would
  // return the wrong number.
  fake.reply = [](const testing_services::SentMessage& m) {
    return platform::LResult(m.message == platform::MCIWNDM_GETLENGTH ? 205500 : 1234);
  };
  tvx::OPENPLAYER("Play_1", "Form_1", "E:\\b.wav");
  tvx::SETPLAYERSPEED("Play_1", "Form_1", 500);
  tvx::SETPLAYERVOLUME("Play_1", "Form_1", 900);
  tvx::SETPLAYERZOOM("Play_1", "Form_1", 3);
  EXPECT_EQ(tvx::GETPLAYERLENGTH("Play_1", "Form_1"), 205500);
  EXPECT_EQ(tvx::GETPLAYERPOSITION("Play_1", "Form_1"), 1234);
  // One message for each of the six calls, in call order, which is what the indexes below rely on.
  ASSERT_EQ(fake.sent.size(), 6u);
  EXPECT_EQ(fake.sent[0].text, "E:\\b.wav");
  EXPECT_EQ(fake.sent[1].lParam, 500);
  EXPECT_EQ(fake.sent[2].lParam, 900);
  EXPECT_EQ(fake.sent[3].lParam, 3);
  EXPECT_EQ(fake.sent[4].message, platform::MCIWNDM_GETLENGTH);
  EXPECT_EQ(fake.sent[5].message, platform::MCIWNDM_GETPOSITIONA);
}

}  // namespace
