// The running copy and what it is handed: data it cannot use changes nothing,
// and a long list shows its progress while the icon answers clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/program.h"
#include "framework/services/handover.h"
#include "platform/constants.h"
#include "platform/sim/media_file.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Gives each test its own simulator and scratch folder; the programs under test run as simulated
// processes inside it.
class HandedLists : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder / "prog");
    platform::install(&sim);
  }
  void TearDown() override {
    // The processes are dropped while the platform is still installed, so whatever they do on
    // ending still finds it.
    for (sim::ProcessId id : sim.runningProcesses()) sim.drop(id);
    platform::install(nullptr);
  }
  // Creates missing parent folders, so a name like "big/f10000.mp3" works. The default length of
  // 10000 ms is what a tooltip shows as 0'10.
  std::string media(const std::string& name, std::uint64_t ms = 10000) {
    const std::string path = (folder / name).string();
    fs::create_directories(fs::path(path).parent_path());
    sim::writeMediaFile(path, ms);
    return path;
  }
  sim::ProcessId start(const std::vector<std::string>& arguments) {
    return sim.start({(folder / "prog" / "sonvel").string(), arguments, {}, folder.string()},
                     sonvel::startProgram);
  }
  // Sends data as another process would and returns the main window's reply. A program must have
  // reported its status first, or value() throws. The CopyData and payload need to live only
  // through sendMessage; settle() then lets the work this set off finish before the caller looks.
  platform::LResult hand(std::uintptr_t kind, const std::string& payload) {
    const platform::CopyData data{kind, static_cast<std::uint32_t>(payload.size()), payload.data()};
    const platform::Window main = sim.lastPlayerStatus().value().window;
    const platform::LResult answer =
        sim.sendMessage(main, platform::WM_COPYDATA, 0, reinterpret_cast<platform::LParam>(&data));
    sim.settle();
    return answer;
  }
  // Empty when the first icon belongs to another process; at(0) throws when there is no icon.
  std::string tip(sim::ProcessId id) {
    const auto icon = sim.trayIcons().at(0);
    return icon.process == id ? icon.tip : "";
  }

  // The order matters: folder is initialised from scratch, and sim, declared last, is destroyed
  // before the folder goes.
  testing_support::ScratchFolder scratch{"sonvel-handed"};
  const fs::path folder = scratch.path();
  sim::SimPlatform sim;
};

// The cases run one after another against the same program, so a payload that did change something
// would also upset the cases after it.
TEST_F(HandedLists, DataTheRunningCopyCannotUseIsRefusedAndChangesNothing) {
  const std::string one = media("one.mp3"), two = media("two.mp3");
  std::ofstream(folder / "notes.txt") << "words";
  const std::string notes = (folder / "notes.txt").string();
  const sim::ProcessId id = start({one});
  ASSERT_TRUE(sim.running(id));
  const auto files = [](std::vector<std::string> names) {
    return tvx::encodeHandedFiles({false, std::move(names)});
  };
  // Most payloads include the playable two.mp3, so a refusal comes from the one thing wrong with
  // them. The relative name is refused although the file lies in the folder the program was
  // started in, and the last payload exceeds the limit through its second name alone.
  struct Case {
    const char* what;
    std::uintptr_t kind;
    std::string payload;
  } cases[] = {
      {"another kind of data", 0x1234, files({two})},
      {"not our format", platform::kHandedFiles, "play " + two},
      {"an empty name", platform::kHandedFiles, files({two}) + '\0'},
      {"relative names only", platform::kHandedFiles, files({"two.mp3"})},
      {"nothing playable", platform::kHandedFiles, files({notes, (folder / "gone.mp3").string()})},
      {"an address that is no file here", platform::kHandedUri, "http://example.org/two.mp3"},
      {"more than may be handed", platform::kHandedFiles,
       files({two, std::string(tvx::kMaxHandedBytes, 'a')})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hand(c.kind, c.payload), 0) << c.what;
    EXPECT_EQ(sim.lastPlayerStatus()->path, one) << c.what;
    EXPECT_EQ(sim.soundText(id), "playing " + one) << c.what;
  }
  // What can be used is taken: here one file by its address, as the desktop hands it.
  EXPECT_EQ(hand(platform::kHandedUri, "file://" + two), 1);
  EXPECT_EQ(sim.soundText(id), "playing " + two);
}

TEST_F(HandedLists, WhileALongListIsBuiltTheTooltipSaysHowFarAndTheIconAnswersClicks) {
  const std::string one = media("one.mp3");
  // Counting from 10000 keeps the numbers at five digits, so byte order equals numeric order and
  // f10000 is the first to play.
  for (int i = 0; i < 1500; ++i) media("big/f" + std::to_string(10000 + i) + ".mp3", 1000);
  const sim::ProcessId first = start({one});
  ASSERT_TRUE(sim.running(first));
  // At 1 ms a file, half a second has passed after 500 files, hence the first count expected
  // below.
  sim.setMediaWindowTime(1);  // each file measured takes a millisecond
  std::vector<sim::TrayIconView> shown;
  bool clicked = false;
  sim.onRecord([&](const sim::Recorded& record) {
    const auto* tray = std::get_if<sim::TrayRecord>(&record);
    // The second copy runs in the same simulator; records of any icon but the first copy's are
    // left out.
    if (!tray || tray->icon.process != first) return;
    shown.push_back(tray->icon);
    if (!clicked && tray->icon.tip.starts_with("Adding")) {
      // Set before the click, because the click itself may change the icon and lead back into this
      // callback; a second click would undo the pause.
      clicked = true;
      sim.trayClick(sim::TrayMouse::Left);
    }
  });
  const sim::ProcessId second = start({(folder / "big").string()});
  EXPECT_EQ(sim.status(second).code, 0);
  sim.settle();
  // Nothing shows for half a second; then the count, with the track playing on
  // until the click pauses it; the new list plays its first file at the end.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().tip, "Adding 500 of 1 500 files\xE2\x80\xA6");
  EXPECT_EQ(shown.front().iconName, "MAIN");
  // The icon turned to PAUSE while the count still stood at 500, so the click was answered before
  // the next progress text.
  const auto paused = std::find_if(
      shown.begin(), shown.end(), [](const sim::TrayIconView& v) { return v.iconName == "PAUSE"; });
  ASSERT_NE(paused, shown.end());
  EXPECT_EQ(paused->tip, "Adding 500 of 1 500 files\xE2\x80\xA6");
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const sim::TrayIconView& v) {
    return v.tip == "Adding 1 500 of 1 500 files\xE2\x80\xA6";
  }));
  // The pause does not carry over to the new list: the icon is back to MAIN, and 1000 ms reads as
  // 0'01.
  EXPECT_EQ(shown.back().iconName, "MAIN");
  EXPECT_EQ(shown.back().tip, "f10000 (0'01)");
  EXPECT_EQ(sim.soundText(first), "playing " + (folder / "big" / "f10000.mp3").string());
}

TEST_F(HandedLists, WhileTheFirstListIsBuiltTheMenuWorksAndAListChosenMeanwhileWins) {
  const std::string chosen = media("chosen.mp3");
  // With 1000 files the first count comes halfway, which leaves half the list still to be built
  // when the menu opens.
  for (int i = 0; i < 1000; ++i) media("big/f" + std::to_string(10000 + i) + ".mp3", 1000);
  sim.setMediaWindowTime(1);
  bool asked = false;
  std::string tipWithMenu;
  sim.onRecord([&](const sim::Recorded& record) {
    // The tooltip is read at the moment the menu opens, which shows that the building was still
    // under way.
    if (std::holds_alternative<sim::MenuTracking>(record)) tipWithMenu = sim.trayIcons().at(0).tip;
    const auto* tray = std::get_if<sim::TrayRecord>(&record);
    if (asked || !tray || !tray->icon.tip.starts_with("Adding")) return;
    asked = true;
    // A left click waits for the list; the menu opens, and its Open takes over.
    sim.trayClick(sim::TrayMouse::Left);
    // The menu choice and the dialog's answer are queued before the right click that uses them up.
    sim.scriptMenuChoice(sim::MenuChoice::byCaption("&Open..."));
    sim.scriptDialog({{chosen}});
    sim.trayClick(sim::TrayMouse::Right);
  });
  const sim::ProcessId id = start({(folder / "big").string()});
  sim.settle();
  ASSERT_TRUE(asked);
  EXPECT_EQ(tipWithMenu, "Adding 500 of 1 000 files\xE2\x80\xA6");
  ASSERT_EQ(sim.dialogs().size(), 1u);  // from the menu, not from the left click
  // The s suffix keeps the embedded NULs; as a plain C string the expected text would end after
  // "Audio Files".
  EXPECT_EQ(sim.dialogs()[0].filter,
            "Audio Files\0*.mp3;*.wma;*.wav;*.mid\0Playlists\0*.m3u;*.m3u8;*.pls\0"s);
  // The folder's list was started first but must not replace the chosen file once the program has
  // settled.
  EXPECT_EQ(sim.lastPlayerStatus()->path, chosen);
  EXPECT_EQ(sim.soundText(id), "playing " + chosen);
  EXPECT_EQ(tip(id), "chosen (0'10)");
}

}  // namespace
