// The player's save at its end, on the simulated platform: one piece whatever
// ends it, a failed save told once, and nothing that waits while the session ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "app/program.h"
#include "app/save_failure.h"
#include "platform/constants.h"
#include "platform/portable/media_commands.h"
#include "platform/portable/profile.h"
#include "platform/sim/media_file.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Step = portable::ReplaceStep;

class SettingsSave : public testing::Test {
 protected:
  SettingsSave() {
    fs::create_directories(folder_ / "prog");
    platform::install(&sim_);
    sim_.onRecord([this](const sim::Recorded& record) {
      if (const auto* line = std::get_if<sim::ConsoleRecord>(&record))
        console_.push_back(line->text);
    });
  }
  ~SettingsSave() override {
    portable::setWriteProbe(nullptr);
    for (sim::ProcessId id : sim_.runningProcesses()) sim_.drop(id);
    platform::install(nullptr);
  }

  std::vector<std::string> tracks(const std::string& stem, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      paths.push_back((folder_ / "music" / (stem + " " + std::to_string(i) + ".mp3")).string());
      fs::create_directories(folder_ / "music");
      sim::writeMediaFile(paths.back(), 1000 + static_cast<std::uint64_t>(i) * 1000);
    }
    return paths;
  }
  sim::ProcessId start(const std::vector<std::string>& arguments) {
    return sim_.start({(folder_ / "prog" / "sonvel").string(), arguments, {}, folder_.string()},
                      sonvel::startProgram);
  }
  void exitThroughTheMenu() {
    sim_.scriptMenuChoice(sim::MenuChoice::byCaption("E&xit"));
    sim_.trayClick(sim::TrayMouse::Right);
    sim_.settle();
  }
  void terminate(sim::ProcessId id) {
    sim_.signal(id, "TERM");
    sim_.settle();
  }
  std::string mruPath() const { return (folder_ / "prog" / "mru.ini").string(); }
  std::string read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::string mru() const { return read(mruPath()); }
  void putMru(const std::string& text) const {
    std::ofstream(mruPath(), std::ios::binary | std::ios::trunc) << text;
  }
  std::vector<std::string> programFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_ / "prog"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing_support::ScratchFolder scratch_{"sonvel-save"};
  const fs::path& folder_ = scratch_.path();
  sim::SimPlatform sim_;
  std::vector<std::string> console_;
};

// The player killed at every step of the save at its end: the settings file is
// the old one until the new one has taken its place, never a mix of the two, and
// the next save leaves no temporary file behind.
TEST_F(SettingsSave, KilledAtAnyStepOfItsSaveThePlayerLeavesTheOldFileOrTheNewOne) {
  terminate(start(tracks("old", 3)));
  const std::string old = mru();
  ASSERT_NE(old.find("old 2.mp3"), std::string::npos) << old;
  const auto fresh = tracks("a new track with a long title to fill the file", 300);

  std::vector<Step> steps;
  portable::setWriteProbe([&](Step step, std::size_t) {
    steps.push_back(step);
    return 0;
  });
  terminate(start(fresh));
  const std::string saved = mru();
  ASSERT_GT(saved.size(), 5 * 4096u);
  ASSERT_EQ(steps.back(), Step::Renamed);

  for (std::size_t kill = 0; kill < steps.size(); ++kill) {
    putMru(old);
    std::size_t calls = 0;
    portable::setWriteProbe([&](Step, std::size_t) {
      if (calls++ == kill) sim_.drop(sim_.currentProcess());
      return 0;
    });
    const sim::ProcessId id = start(fresh);
    terminate(id);
    ASSERT_EQ(sim_.status(id).kind, sim::ExitStatus::Kind::Dropped) << kill;
    const std::string found = mru();
    const char* which = found == old ? "old" : found == saved ? "new" : "neither";
    EXPECT_STREQ(which, steps[kill] == Step::Renamed ? "new" : "old") << "killed at step " << kill;
  }
  // The last kill came after the rename: the new list comes back and is saved again.
  portable::setWriteProbe(nullptr);
  const sim::ProcessId id = start({});
  terminate(id);
  EXPECT_TRUE(mru() == saved);
  EXPECT_EQ(programFolder(), std::vector<std::string>{"mru.ini"});
}

// A full disk: the old file stays whole and the user is told once, by a box and
// on the console, which file could not be written and why.
TEST_F(SettingsSave, AFullDiskKeepsTheOldFileAndIsToldOnce) {
  terminate(start(tracks("old", 2)));
  const std::string old = mru();
  portable::setWriteProbe([](Step step, std::size_t written) {
    return step == Step::Writing && written > 0 ? ENOSPC : 0;
  });
  const sim::ProcessId id = start(tracks("new", 400));
  exitThroughTheMenu();
  EXPECT_EQ(sim_.status(id).kind, sim::ExitStatus::Kind::Exited);
  const std::string told = sonvel::saveFailureText(mruPath(), std::strerror(ENOSPC));
  EXPECT_EQ(told, "The playlist could not be saved to " + mruPath() + ": No space left on device.");
  const auto boxes = sim_.messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, told);
  EXPECT_EQ(boxes[0].title, "Sonvel");
  EXPECT_EQ(console_, std::vector<std::string>{"sonvel: " + told});
  EXPECT_EQ(mru(), old);
  EXPECT_EQ(programFolder(), std::vector<std::string>{"mru.ini"});
}

// The volume: what the file holds comes back at every start, files named or
// not; a bad or missing value is full. The key is written once the volume was
// turned or the file held it, so the file of a player never turned down keeps
// its old lines.
struct VolumeCase {
  const char* stored;  // the [Options] Volume value, or none
  int turnedTo;        // -1: not turned
  int atStart;
  const char* saved;  // the line at exit, or none
};

class StoredVolume : public SettingsSave, public testing::WithParamInterface<VolumeCase> {};

TEST_P(StoredVolume, ComesBackAndIsSavedOnceTurned) {
  const VolumeCase& c = GetParam();
  putMru(c.stored ? std::string("[Options]\nVolume=") + c.stored + "\n"
                  : std::string("[Options]\n"));
  const sim::ProcessId id = start(tracks("t", 1));
  ASSERT_TRUE(sim_.running(id));
  EXPECT_EQ(sim_.lastPlayerStatus().value().volume, c.atStart);
  if (c.turnedTo >= 0) {
    sim_.postMessage(sim_.lastPlayerStatus()->window, portable::kSetVolumeMessage,
                     static_cast<platform::WParam>(c.turnedTo), 0);
    sim_.settle();
    EXPECT_EQ(sim_.lastPlayerStatus().value().volume, c.turnedTo);
  }
  exitThroughTheMenu();
  const std::string saved = mru();
  if (c.saved) {
    EXPECT_NE(saved.find(std::string(c.saved) + "\n"), std::string::npos) << saved;
  } else {
    EXPECT_EQ(saved.find("Volume"), std::string::npos) << saved;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, StoredVolume,
                         testing::Values(VolumeCase{nullptr, -1, 100, nullptr},
                                         VolumeCase{nullptr, 45, 100, "Volume=45"},
                                         VolumeCase{"30", -1, 30, "Volume=30"},
                                         VolumeCase{"0", -1, 0, "Volume=0"},
                                         VolumeCase{"30", 100, 30, "Volume=100"},
                                         VolumeCase{"101", -1, 100, "Volume=100"},
                                         VolumeCase{"-5", -1, 100, "Volume=100"},
                                         VolumeCase{"loud", -1, 100, "Volume=100"},
                                         VolumeCase{"", -1, 100, "Volume=100"}));

// While the session ends nothing waits for an answer: what a box would say goes
// to the console and the error log, and the process ends.
struct EndingFault {
  const char* what;
  bool settingsAreAFolder;
  std::string said;  // on the console; <prog> stands for the program folder
};

class SessionEndFault : public SettingsSave, public testing::WithParamInterface<EndingFault> {};

TEST_P(SessionEndFault, IsReportedWithoutABoxAndTheProcessEnds) {
  const EndingFault& c = GetParam();
  if (c.settingsAreAFolder) {
    fs::create_directories(folder_ / "prog" / "mru.ini");
  } else {
    portable::setWriteProbe(
        [](Step step, std::size_t) { return step == Step::Writing ? ENOSPC : 0; });
  }
  const sim::ProcessId id = start(tracks("one", 2));
  terminate(id);
  EXPECT_EQ(sim_.status(id).kind, sim::ExitStatus::Kind::Exited) << c.what;
  EXPECT_EQ(sim_.status(id).code, 0);
  EXPECT_TRUE(sim_.messageBoxes().empty()) << sim_.messageBoxes().front().text;
  std::string said = c.said;
  if (auto at = said.find("<prog>"); at != std::string::npos)
    said.replace(at, 6, (folder_ / "prog").string());
  EXPECT_EQ(console_, std::vector<std::string>{said}) << c.what;
  const std::string log = read(folder_ / "prog" / "ErrorLog.htm");
  EXPECT_NE(log.find(said.substr(said.find(": ") + 2, 30)), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionEndFault,
    testing::Values(EndingFault{"the settings file is a folder", true,
                                "sonvel: Information: Error opening a file INI. DOS ERROR:  5"},
                    EndingFault{"the disk is full", false,
                                "sonvel: The playlist could not be saved to <prog>/mru.ini: No "
                                "space left on device."}));

}  // namespace
