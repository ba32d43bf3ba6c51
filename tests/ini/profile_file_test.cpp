// Profile files on disk: creation, line endings, refusal of unsafe texts and
// the replacement of the whole file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/portable/profile.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using std::nullopt;
using std::string;

class ProfileFile : public testing::Test {
 protected:
  // The write probe is shared by the whole process and may hold references to a test's locals.
  // Clearing it here also covers tests that stop at a failed ASSERT or leave their probe set.
  void TearDown() override { portable::setWriteProbe(nullptr); }

  static string read(const string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static void write(const string& path, const string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  // Counts every entry in the folder. A result of 1 after a save means the profile is there and no
  // temporary file was left beside it.
  std::size_t filesInFolder() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  testing_support::ScratchFolder scratch_{"sonvel-profile"};
  // Each of these members is initialised from the one above it, so their order matters.
  const fs::path folder_ = scratch_.path();
  string file_ = (folder_ / "mru.ini").string();
};

TEST_F(ProfileFile, MissingFileGivesTheDefaultAndEmptyListings) {
  EXPECT_EQ(portable::profileString("MRU", "Files", "dflt", file_), "dflt");
  // Without a key the call asks for the key names, and the default is not used for that: the
  // listing is empty.
  EXPECT_EQ(portable::profileString("MRU", nullopt, "dflt", file_), "");
  EXPECT_EQ(portable::profileSectionNames(file_), "");
  EXPECT_EQ(portable::profileSection("MRU", file_), "");
}

TEST_F(ProfileFile, WriteCreatesTheFileInTheGivenLineEnding) {
  ASSERT_TRUE(portable::writeProfileString("MRU", "Item", "3", file_, "\r\n"));
  ASSERT_TRUE(portable::writeProfileString("Options", "Shuffle", "T", file_, "\r\n"));
  EXPECT_EQ(read(file_), "[MRU]\r\nItem=3\r\n[Options]\r\nShuffle=T\r\n");
  // Section and key are found whatever their case, though the file keeps the spelling it was
  // written with.
  EXPECT_EQ(portable::profileString("mru", "ITEM", "", file_), "3");
  EXPECT_EQ(filesInFolder(), 1u);
}

// A missing value removes the key and a missing key removes the whole section. With no file there
// is nothing to remove, which counts as success.
TEST_F(ProfileFile, RemovingFromAMissingFileCreatesNothing) {
  EXPECT_TRUE(portable::writeProfileString("MRU", "Item", nullopt, file_, "\n"));
  EXPECT_TRUE(portable::writeProfileString("MRU", nullopt, "", file_, "\n"));
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(ProfileFile, TextsThatWouldRewriteOtherEntriesAreRefused) {
  write(file_, "[A]\nx=1\n");
  struct Case {
    std::optional<string> section, key, value;
  };
  // A line break in a value would start a new line, here even a new section [B]. A key "k=v" would
  // be read back as key "k". The name with the NUL needs its length of 3 spelled out, or the
  // string would stop after "x".
  for (const Case& c :
       {Case{"A", "x", "2\n[B]\ny=3"}, Case{"A", "x", "2\rz=1"}, Case{"A", "k=v", "1"},
        Case{"A]\n[B", "x", "1"}, Case{"A", string("x\0y", 3), "1"}}) {
    EXPECT_FALSE(portable::writeProfileString(c.section, c.key, c.value, file_, "\n"));
  }
  EXPECT_EQ(read(file_), "[A]\nx=1\n");
}

// The targets are a path whose folders don't exist, a folder itself, and an empty name.
TEST_F(ProfileFile, UnwritableTargetsFail) {
  EXPECT_FALSE(
      portable::writeProfileString("A", "x", "1", (folder_ / "no/such/dir.ini").string(), "\n"));
  EXPECT_FALSE(portable::writeProfileString("A", "x", "1", folder_.string(), "\n"));
  EXPECT_FALSE(portable::writeProfileString("A", "x", "1", "", "\n"));
}

TEST_F(ProfileFile, AFailedReplacementLeavesTheOldFileWhole) {
  // Big enough to be written in several pieces.
  const string old = "[MRU]\nFiles=" + string(20000, 'o') + "\n";
  write(file_, old);
  using Step = portable::ReplaceStep;
  const std::pair<Step, std::size_t> failures[] = {
      {Step::Created, 0}, {Step::Writing, 0}, {Step::Writing, 4096}, {Step::Written, 0}};
  for (const auto& [failStep, failAt] : failures) {
    portable::setWriteProbe([&](Step step, std::size_t written) {
      // A non-zero return makes the step fail with that errno. The limit picks the piece:
      // {Writing, 0} fails at the first one, {Writing, 4096} only once at least 4096 characters
      // have been written.
      return step == failStep && written >= failAt ? ENOSPC : 0;
    });
    EXPECT_FALSE(portable::writeProfileString("MRU", "Files", string(30000, 'n'), file_, "\n"))
        << static_cast<int>(failStep) << " " << failAt;
    EXPECT_EQ(read(file_), old);
    EXPECT_EQ(filesInFolder(), 1u) << "temporary file left behind";
  }
  portable::setWriteProbe(nullptr);
  EXPECT_TRUE(portable::writeProfileString("MRU", "Files", "new", file_, "\n"));
  EXPECT_EQ(read(file_), "[MRU]\nFiles=new\n");
}

TEST_F(ProfileFile, HeldWritesAreReadBackAndReachTheFileInOnePieceWhenSaved) {
  write(file_, "[MRU]\nItem=1\n");
  portable::ProfileFiles files("\n");
  files.hold(file_);
  ASSERT_TRUE(files.writeProfileString("MRU", "Item", "2", file_));
  ASSERT_TRUE(files.writeProfileString("Options", "Shuffle", "T", file_));
  // Removing a key that isn't there succeeds and changes nothing.
  ASSERT_TRUE(files.writeProfileString("MRU", "Gone", nullopt, file_));
  EXPECT_EQ(read(file_), "[MRU]\nItem=1\n");
  // Any spelling of the same path is the held file.
  const string other = (folder_ / "." / "mru.ini").string();
  EXPECT_EQ(files.profileString("MRU", "Item", "", other), "2");
  // The names are each ended by a NUL: 3+1 for MRU and 7+1 for Options make the 12 characters. The
  // length must be given, or the string would end at the first NUL.
  EXPECT_EQ(files.profileSectionNames(file_), string("MRU\0Options\0", 12));
  // The free function reads the disk and knows nothing of the hold, so it still sees the old
  // value.
  EXPECT_EQ(portable::profileString("MRU", "Item", "", file_), "1");
  const platform::ProfileSave saved = files.saveHeld();
  EXPECT_TRUE(saved.saved);
  EXPECT_EQ(read(file_), "[MRU]\nItem=2\n[Options]\nShuffle=T\n");
  EXPECT_EQ(filesInFolder(), 1u);
  // The hold has ended: writes go to the file again.
  ASSERT_TRUE(files.writeProfileString("MRU", "Item", "3", file_));
  EXPECT_EQ(read(file_), "[MRU]\nItem=3\n[Options]\nShuffle=T\n");
}

TEST_F(ProfileFile, AHeldSaveWithoutChangesWritesNothing) {
  portable::ProfileFiles files("\n");
  files.hold(file_);
  // Holding a file that doesn't exist is allowed, and a removal that finds nothing leaves no
  // change to save.
  EXPECT_TRUE(files.writeProfileString("MRU", "Item", nullopt, file_));
  EXPECT_TRUE(files.saveHeld().saved);
  EXPECT_FALSE(fs::exists(file_));

  write(file_, "[MRU]\nItem=1\n");
  struct stat before {};
  ::stat(file_.c_str(), &before);
  files.hold(file_);
  EXPECT_TRUE(files.writeProfileString("MRU", "Item", "1", file_));
  EXPECT_TRUE(files.saveHeld().saved);
  struct stat after {};
  ::stat(file_.c_str(), &after);
  // A replaced file would be a new one with another inode. The same inode shows that writing the
  // value already there caused no replacement.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(ProfileFile, AHeldSaveThatFailsKeepsTheOldFileAndSaysWhy) {
  write(file_, "[MRU]\nItem=1\n");
  portable::ProfileFiles files("\n");
  files.hold(file_);
  ASSERT_TRUE(files.writeProfileString("MRU", "Item", "2", file_));
  portable::setWriteProbe([](portable::ReplaceStep step, std::size_t) {
    // Fails after the data is written but before the file is replaced, the last point where the
    // old file can still be kept.
    return step == portable::ReplaceStep::Written ? ENOSPC : 0;
  });
  const platform::ProfileSave saved = files.saveHeld();
  EXPECT_FALSE(saved.saved);
  EXPECT_EQ(saved.reason, std::strerror(ENOSPC));
  EXPECT_EQ(read(file_), "[MRU]\nItem=1\n");
  EXPECT_EQ(filesInFolder(), 1u);
}

// A save of five values, as the player makes at its end, killed at every step of
// it: the file is the old one up to the rename and the new one after it, and the
// next save removes what the killed ones left behind.
TEST_F(ProfileFile, AKillAtAnyPointOfASaveLeavesTheOldFileOrTheNewOne) {
  const string old = "[MRU]\nFiles=" + string(9000, 'o') +
                     "\nDuration=o\nFolder=o\nItem=1\n[Options]\nShuffle=F\n";
  const std::pair<const char*, string> values[] = {
      {"Files", string(12000, 'n')}, {"Duration", "n"}, {"Folder", "n"}, {"Item", "2"}};
  auto save = [&](portable::ProfileFiles& files) {
    files.hold(file_);
    for (const auto& [key, value] : values) files.writeProfileString("MRU", key, value, file_);
    files.writeProfileString("Options", "Shuffle", "T", file_);
    return files.saveHeld().saved;
  };
  std::vector<std::pair<portable::ReplaceStep, std::size_t>> steps;
  write(file_, old);
  // A dry run records every step of a complete save. The loop below then kills one save at each
  // recorded step.
  portable::setWriteProbe([&](portable::ReplaceStep step, std::size_t written) {
    steps.emplace_back(step, written);
    return 0;
  });
  portable::ProfileFiles dry("\n");
  ASSERT_TRUE(save(dry));
  const string fresh = read(file_);
  ASSERT_GT(steps.size(), 5u);

  for (std::size_t kill = 0; kill < steps.size(); ++kill) {
    write(file_, old);
    // The child does the save and dies in it, while the parent keeps the recorded steps and checks
    // the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::size_t calls = 0;
      portable::setWriteProbe([&](portable::ReplaceStep, std::size_t) {
        // _exit ends the child at once, with no destructors run, so a temporary file stays behind
        // as after a real kill. It also keeps the child from deleting the scratch folder that the
        // parent still uses.
        if (calls++ == kill) ::_exit(9);
        return 0;
      });
      portable::ProfileFiles files("\n");
      save(files);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Code 9 proves that the child reached this step; 0 would mean that its save ended earlier.
    ASSERT_EQ(WEXITSTATUS(status), 9) << kill;
    const bool renamed = steps[kill].first == portable::ReplaceStep::Renamed;
    EXPECT_EQ(read(file_), renamed ? fresh : old) << "killed at step " << kill;
  }
  // Back to a save without interference. It must also clear away the temporary files of all the
  // killed children, which the file count below checks.
  portable::setWriteProbe(nullptr);
  write(file_, old);
  portable::ProfileFiles files("\n");
  ASSERT_TRUE(save(files));
  EXPECT_EQ(read(file_), fresh);
  EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(ProfileFile, LeftoversOfEarlierSavesGoAtTheNextSave) {
  write(file_, "[A]\nx=1\n");
  // A leftover is the profile's own name, ".tmp", digits, a dash and digits. The names in the next
  // list each break that pattern or belong to another profile, apart from mru.ini.tmp5-5, which
  // fits it and is spared only for its lock.
  const string leftovers[] = {"mru.ini.tmp123-4", "mru.ini.tmp99999999-17"};
  const string others[] = {"mru.ini.tmp",         "mru.ini.tmpx-1",   "mru.ini.tmp12-",
                           "mru.ini.tmp12-3.bak", "other.ini.tmp1-1", "mru.ini.tmp5-5"};
  for (const string& name : leftovers) write((folder_ / name).string(), "old");
  for (const string& name : others) write((folder_ / name).string(), "keep");
  // mru.ini.tmp5-5 belongs to a save that is running: it holds its lock.
  const int running = ::open((folder_ / "mru.ini.tmp5-5").c_str(), O_RDONLY);
  ASSERT_GE(running, 0);
  // A flock lock belongs to the opened file, not to the process, so the save below is refused the
  // lock although it runs in the same process.
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  ASSERT_TRUE(portable::writeProfileString("A", "x", "2", file_, "\n"));
  ::close(running);
  for (const string& name : leftovers) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  for (const string& name : others) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
}

// A save puts a new file in place of the old one, so the permissions have to be carried over.
// Group read is set here to tell them from an owner-only file.
TEST_F(ProfileFile, KeepsTheFilePermissions) {
  write(file_, "[A]\nx=1\n");
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(portable::writeProfileString("A", "x", "2", file_, "\n"));
  EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ProfileFile, LongValuesReadBackWhole) {
  // A playlist of 500 long paths, far beyond the system's 2047-character read.
  string value;
  for (int i = 0; i < 500; ++i) {
    // Each entry is 124 to 126 characters long, so 500 of them make at least 62000. The changing
    // letter and the track number make a lost or swapped piece show up in the comparison.
    value += "C 120/home/someone/Music/A rather long folder name/" + string(60, 'a' + i % 26) +
             "/track " + std::to_string(i) + ".mp3;";
  }
  ASSERT_GT(value.size(), 50000u);
  ASSERT_TRUE(portable::writeProfileString("MRU", "Files", value, file_, "\n"));
  EXPECT_EQ(portable::profileString("MRU", "Files", "", file_), value);
}

}  // namespace
