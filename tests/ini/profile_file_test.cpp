// Profile files on disk: creation, line endings, refusal of unsafe texts and
// the replacement of the whole file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/portable/profile.h"

namespace {

namespace fs = std::filesystem;
using std::nullopt;
using std::string;

class ProfileFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("sonvel-profile-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    file_ = (folder_ / "mru.ini").string();
  }
  void TearDown() override {
    portable::setWriteProbe(nullptr);
    fs::remove_all(folder_);
  }

  static string read(const string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static void write(const string& path, const string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  std::size_t filesInFolder() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  fs::path folder_;
  string file_;
};

TEST_F(ProfileFile, MissingFileGivesTheDefaultAndEmptyListings) {
  EXPECT_EQ(portable::profileString("MRU", "Files", "dflt", file_), "dflt");
  EXPECT_EQ(portable::profileString("MRU", nullopt, "dflt", file_), "");
  EXPECT_EQ(portable::profileSectionNames(file_), "");
  EXPECT_EQ(portable::profileSection("MRU", file_), "");
}

TEST_F(ProfileFile, WriteCreatesTheFileInTheGivenLineEnding) {
  ASSERT_TRUE(portable::writeProfileString("MRU", "Item", "3", file_, "\r\n"));
  ASSERT_TRUE(portable::writeProfileString("Options", "Shuffle", "T", file_, "\r\n"));
  EXPECT_EQ(read(file_), "[MRU]\r\nItem=3\r\n[Options]\r\nShuffle=T\r\n");
  EXPECT_EQ(portable::profileString("mru", "ITEM", "", file_), "3");
  EXPECT_EQ(filesInFolder(), 1u);
}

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
  for (const Case& c :
       {Case{"A", "x", "2\n[B]\ny=3"}, Case{"A", "x", "2\rz=1"}, Case{"A", "k=v", "1"},
        Case{"A]\n[B", "x", "1"}, Case{"A", string("x\0y", 3), "1"}}) {
    EXPECT_FALSE(portable::writeProfileString(c.section, c.key, c.value, file_, "\n"));
  }
  EXPECT_EQ(read(file_), "[A]\nx=1\n");
}

TEST_F(ProfileFile, UnwritableTargetsFail) {
  EXPECT_FALSE(
      portable::writeProfileString("A", "x", "1", (folder_ / "no/such/dir.ini").string(), "\n"));
  EXPECT_FALSE(portable::writeProfileString("A", "x", "1", folder_.string(), "\n"));
  EXPECT_FALSE(portable::writeProfileString("A", "x", "1", "", "\n"));
}

TEST_F(ProfileFile, AFailedWriteLeavesTheOldFileWhole) {
  // Big enough to be written in several pieces.
  string old = "[MRU]\nFiles=" + string(20000, 'o') + "\n";
  write(file_, old);
  for (std::size_t failAt : {std::size_t{0}, std::size_t{4096}, std::size_t{20000}}) {
    portable::setWriteProbe([failAt](std::size_t written) { return written < failAt; });
    EXPECT_FALSE(portable::writeProfileString("MRU", "Files", string(30000, 'n'), file_, "\n"))
        << failAt;
    EXPECT_EQ(read(file_), old) << failAt;
    EXPECT_EQ(filesInFolder(), 1u) << "temporary file left behind at " << failAt;
  }
  portable::setWriteProbe(nullptr);
  EXPECT_TRUE(portable::writeProfileString("MRU", "Files", "new", file_, "\n"));
  EXPECT_EQ(read(file_), "[MRU]\nFiles=new\n");
}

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
    value += "C 120/home/someone/Music/A rather long folder name/" + string(60, 'a' + i % 26) +
             "/track " + std::to_string(i) + ".mp3;";
  }
  ASSERT_GT(value.size(), 50000u);
  ASSERT_TRUE(portable::writeProfileString("MRU", "Files", value, file_, "\n"));
  EXPECT_EQ(portable::profileString("MRU", "Files", "", file_), value);
}

}  // namespace
