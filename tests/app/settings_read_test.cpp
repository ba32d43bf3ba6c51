// Hostile settings files at the start of the player: bounded memory, and lines
// and lists read the way they are meant.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/player_state.h"
#include "app/program.h"
#include "platform/sim/media_file.h"
#include "platform/sim/sim_platform.h"
#include "runtime/process.h"
#include "runtime/value.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test writes prog/mru.ini in a scratch folder of its own and starts the player as
// prog/sonvel, which makes it read that file.
class SettingsRead : public testing::Test {
 protected:
  SettingsRead() { fs::create_directories(folder_ / "prog"); }
  void putMru(const std::string& text) const {
    std::ofstream(folder_ / "prog" / "mru.ini", std::ios::binary) << text;
  }
  // The file has to exist on disk, since the tests expect its entry to come back from the restored
  // list.
  std::string track(const std::string& name) const {
    const std::string path = (folder_ / name).string();
    sim::writeMediaFile(path, 3000);
    return path;
  }
  // Writes one text element of a stored list: C, the byte count right-aligned in four columns,
  // then the text, so a.mp3 becomes "C   5a.mp3". The text must stay under 10000 bytes for the
  // count to fit its columns.
  static std::string element(const std::string& text) {
    char field[8];
    std::snprintf(field, sizeof field, "%4zu", text.size());
    return "C" + std::string(field) + text;
  }
  // The playlist a start without arguments restores.
  std::vector<std::string> restored() const {
    sim::SimPlatform sim;
    platform::install(&sim);
    const sim::ProcessId id = sim.start(
        {(folder_ / "prog" / "sonvel").string(), {}, {}, folder_.string()}, sonvel::startProgram);
    std::vector<std::string> files;
    {
      // The player's state belongs to a process, so the scope selects the started one while its
      // list is copied, and closes before that process is dropped.
      runtime::ProcessScope scope(sim.processState(id));
      files = sonvel::state().AFILES;
    }
    sim.drop(id);
    platform::install(nullptr);
    return files;
  }
  // How much the peak memory of a process grows while it starts the player with
  // the settings file as it stands (in a child process of its own).
  long startGrowthKb() const {
    int pipe[2];
    if (::pipe(pipe) != 0) return -1;
    // A peak never falls again within a process, so growth measured here could be hidden by an
    // earlier, higher peak.
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe[0]);
      rusage before{}, after{};
      ::getrusage(RUSAGE_SELF, &before);
      const long count = static_cast<long>(restored().size());
      ::getrusage(RUSAGE_SELF, &after);
      // Linux gives ru_maxrss in kilobytes, the unit the limits in the tests are worked out in.
      const long grown[2] = {after.ru_maxrss - before.ru_maxrss, count};
      // The child leaves through _exit, so no destructor or exit handler copied from the parent
      // runs in it.
      const bool told = ::write(pipe[1], grown, sizeof grown) == sizeof grown;
      ::_exit(told ? 0 : 1);
    }
    ::close(pipe[1]);
    long grown[2] = {-1, -1};
    // The parent has closed its own write end, so a child that dies early brings the end of the
    // pipe instead of a wait without end, and the result is -1.
    const bool read = ::read(pipe[0], grown, sizeof grown) == sizeof grown;
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return read ? grown[0] : -1;
  }

  // Must stay declared before folder_, which is initialised from it and refers to its path.
  testing_support::ScratchFolder scratch_{"sonvel-read"};
  const fs::path& folder_ = scratch_.path();
};

TEST_F(SettingsRead, ALoneCrEndsALine) {
  const std::string a = track("a.mp3"), b = track("b.mp3");
  // Both elements must come back although the head of the array says 0, and the empty line must
  // not keep Item from being read.
  putMru("[MRU]\rFiles=A   0" + element(a) + element(b) + "\r\rItem=2\r[Options]\rShuffle=F\r");
  EXPECT_EQ(restored(), (std::vector<std::string>{a, b}));
  sim::SimPlatform sim;
  platform::install(&sim);
  const sim::ProcessId id = sim.start(
      {(folder_ / "prog" / "sonvel").string(), {}, {}, folder_.string()}, sonvel::startProgram);
  {
    runtime::ProcessScope scope(sim.processState(id));
    EXPECT_EQ(sonvel::state().NCURITEM, 2);
  }
  sim.drop(id);
  platform::install(nullptr);
}

TEST_F(SettingsRead, AnInvalidElementEndsTheList) {
  const std::string a = track("a.mp3"), b = track("b.mp3");
  // The second file is well formed, but it stands behind the element that starts with X and is
  // lost with it.
  putMru("[MRU]\nFiles=A   0" + element(a) + "X   0" + element(b) + "\n");
  EXPECT_EQ(restored(), std::vector<std::string>{a});
}

// Peak memory while the file is read stays within four times its size and the
// list it really holds.
TEST_F(SettingsRead, AHugeSingleLineValueDoesNotExplodeMemory) {
  // This is 50 MiB. Files and Duration each carry that much, so the limit is 4 * 2 * 51200 =
  // 409600 KB.
  constexpr std::size_t kSize = 50u << 20;
  std::string files;
  files.reserve(kSize);
  files = "A****";
  while (files.size() < kSize) files += "Z   0";
  putMru("[MRU]\nFiles=" + files + "\nDuration=" + files + "\n");
  const long grown = startGrowthKb();
  // A child that could not report gives -1, which would pass the upper limit unnoticed.
  ASSERT_GE(grown, 0);
  EXPECT_LE(grown, static_cast<long>(4 * 2 * kSize / 1024)) << "KB";
}

TEST_F(SettingsRead, ALongListOfMissingFilesTakesNoMoreThanItHolds) {
  constexpr std::size_t kFiles = 500000;
  std::string files = "A****";
  const std::string stem = (folder_ / "gone" / "a folder that is no longer there").string();
  for (std::size_t i = 0; i < kFiles; ++i)
    files += element(stem + "/track " + std::to_string(i) + ".mp3");
  putMru("[MRU]\nFiles=" + files + "\n");
  // Allows one Value for each file plus its text; the 32 bytes cover what follows the stem, at
  // most the 17 of "/track 499999.mp3".
  const std::size_t list = kFiles * (sizeof(runtime::Value) + stem.size() + 32);
  const long grown = startGrowthKb();
  ASSERT_GE(grown, 0);
  EXPECT_LE(grown, static_cast<long>((4 * files.size() + list) / 1024))
      << "KB of " << files.size() / 1024 << " KB";
  std::cerr << "grown " << grown << " KB, file " << files.size() / 1024 << " KB, list "
            << list / 1024 << "\n";
}

}  // namespace
