// The player control against the simulated media window: lengths, release, reuse.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/services/player_control.h"
#include "framework/tray/properties.h"
#include "platform/sim/media_file.h"
#include "platform/sim/sim_platform.h"
#include "player_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using tvx::Value;

// Leaves every message to the platform's default handling; the form is only there to be a parent.
platform::LResult formProc(platform::Window w, std::uint32_t m, platform::WParam wp,
                           platform::LParam lp) {
  return platform::os().defWindowProc(w, m, wp, lp);
}

class PlayerOnSim : public ::testing::Test {
 protected:
  void SetUp() override {
    // formProc reaches the platform through platform::os(), so the simulator is installed before a
    // window using that procedure is created.
    platform::install(&os);
    os.registerClass({"TestForm", 0, formProc, {}, {}});
    platform::WindowCreation creation;
    creation.className = "TestForm";
    formWindow = os.createWindow(creation);
    // Registers the real simulated handle, so that players become children of a window the
    // simulator knows.
    program.defineForm("Form_1", formWindow);
  }

  // Without content no file is written, yet the path is still returned; that is how a test names a
  // missing file.
  std::string media(const std::string& name, std::optional<sim::MediaContent> content) {
    auto path = (folder / name).string();
    if (content) sim::writeMediaFile(path, *content);
    return path;
  }

  // Leaves out the flags and the help id, so the defaults of PlayerDefinition apply.
  void define(const std::string& file) {
    tvx::DEFINEPLAYER({.name = "Play_1",
                       .form = "Form_1",
                       .file = file,
                       .col = 0,
                       .row = 0,
                       .width = 0,
                       .height = 0});
  }

  sim::SimPlatform os;
  testing_services::FreshProgram program;
  testing_support::ScratchFolder scratch{"sonvel-player"};
  // Taken from scratch, which therefore has to be declared before it.
  const fs::path folder = scratch.path();
  platform::Window formWindow;
};

struct LengthCase {
  const char* file;
  std::optional<sim::MediaContent> content;  // none: the file does not exist
  std::int32_t length;
};

class Lengths : public PlayerOnSim, public ::testing::WithParamInterface<LengthCase> {};

// Nothing runs between definition and reading, so the length must be known as soon as the window
// exists. The property has to agree with the direct call.
TEST_P(Lengths, ReadRightAfterTheDefinition) {
  define(media(GetParam().file, GetParam().content));
  EXPECT_EQ(tvx::GETPLAYERLENGTH("Play_1", "Form_1"), GetParam().length) << GetParam().file;
  EXPECT_EQ(tvx::GETPROPERTY("Form_1", "Play_1", "Length"), Value(GetParam().length));
}

using Kind = sim::MediaContent::Kind;

// Content alone does not decide: e.xyz is as playable as a.mp3 and holds 5000, yet reads 0 because
// of its extension. Mute, broken and missing files also read 0 rather than raising an error.
INSTANTIATE_TEST_SUITE_P(
    Files, Lengths,
    ::testing::Values(LengthCase{"a.mp3", sim::MediaContent{Kind::Playable, 205500}, 205500},
                      LengthCase{"b.wav", sim::MediaContent{Kind::Playable, 1000}, 1000},
                      LengthCase{"c.mid", sim::MediaContent{Kind::Mute, 0}, 0},
                      LengthCase{"d.wma", sim::MediaContent{Kind::Broken, 0}, 0},
                      LengthCase{"e.xyz", sim::MediaContent{Kind::Playable, 5000}, 0},
                      LengthCase{"missing.mp3", std::nullopt, 0}));

TEST_F(PlayerOnSim, TheWindowIsAHiddenChildOfTheForm) {
  define(media("a.mp3", sim::MediaContent{Kind::Playable, 1000}));
  auto view = os.window(tvx::GETCONTROLHANDLE("Play_1", "Form_1"));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->parent, formWindow);
  EXPECT_EQ(view->style, 0x50800000u);
  EXPECT_EQ(std::tie(view->x, view->y, view->width, view->height), std::make_tuple(0, 0, 0, 0));
  EXPECT_FALSE(os.isWindowVisible(view->handle));  // the form itself is hidden
}

// Repeating the round shows that a release leaves nothing behind: each new definition gets slot 1
// again, and no media device stays open.
TEST_F(PlayerOnSim, ReleaseRemovesWindowAndRecordAndTheNameCanBeDefinedAgain) {
  for (int round = 0; round < 3; ++round) {
    define(media("a.mp3", sim::MediaContent{Kind::Playable, 1000}));
    int slot = tvx::GETCONTROLINDEX("Play_1", "Form_1");
    EXPECT_EQ(slot, 1);  // the slot the previous one freed
    // The handle is read before the release, since afterwards the name no longer leads to a
    // record.
    auto window = tvx::GETCONTROLHANDLE("Play_1", "Form_1");
    tvx::DOMETHOD("Form_1", "Play_1", "Release");
    EXPECT_FALSE(os.isWindow(window));
    EXPECT_FALSE(tvx::ISCONTROLDEFINED("Play_1", "Form_1"));
    EXPECT_TRUE(tvx::control(slot).Deleted);
    EXPECT_TRUE(os.openDevices().empty());
  }
}

// The value set is a choice between the two ends and not a position: setting 2 gives 5000, not 2.
// Only the number zero and nil go to the start; the text "0" and the fraction 0.5 count as
// anything else and end at 5000.
TEST_F(PlayerOnSim, PositionSetToZeroSeeksToTheStartAndToOneToTheEnd) {
  define(media("a.mp3", sim::MediaContent{Kind::Playable, 5000}));
  struct Step {
    Value set;
    std::int32_t position;
  };
  // All steps act on one player, so each starts where the last one stopped. The 1.0 after two
  // zeros shows a real move to the end.
  for (const Step& step : {Step{1, 5000}, Step{2, 5000}, Step{"0", 5000}, Step{0, 0},
                           Step{Value(), 0}, Step{1.0, 5000}, Step{0.5, 5000}}) {
    tvx::SETPROPERTY("Form_1", "Play_1", "Position", step.set);
    // Reads the property in capitals although it was set as "Position", so the letter case of
    // property names is covered too.
    EXPECT_EQ(tvx::GETPROPERTY("Form_1", "Play_1", "POSITION"), Value(step.position))
        << runtime::describe(step.set);
  }
}

TEST_F(PlayerOnSim, AFailedWindowLeavesARecordThatReadsZeroAndReleases) {
  // Has to come before the definition, which creates the window. The file itself is playable, so
  // the length of 0 below comes from the missing window.
  os.failNextMediaWindow();
  define(media("a.mp3", sim::MediaContent{Kind::Playable, 1000}));
  auto boxes = os.messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Player Creation Failed!");
  EXPECT_EQ(boxes[0].title, "Error!");
  EXPECT_EQ(boxes[0].style, 0x1030u);
  EXPECT_EQ(tvx::GETPLAYERLENGTH("Play_1", "Form_1"), 0);
  tvx::DOMETHOD("Form_1", "Play_1", "Release");
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Play_1", "Form_1"));
}

}  // namespace
