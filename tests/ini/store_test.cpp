// The INI store over the simulated platform: the active file, typed reads and
// writes, the listings and their boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "framework/core/registry.h"
#include "framework/services/ini.h"
#include "platform/constants.h"
#include "platform/portable/profile.h"
#include "platform/sim/sim_platform.h"
#include "runtime/process.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using runtime::Date;
using runtime::List;
using runtime::Value;

// Gives each test a process state, an empty scratch folder and a simulated platform. The
// destructor body runs before the members are destroyed, so the platform is uninstalled while sim_
// still exists.
class IniStore : public testing::Test {
 protected:
  IniStore() {
    platform::install(&sim_);
    sim_.configureHost({(folder_ / "sonvel").string(), {}, {}, folder_.string()});
  }
  ~IniStore() override { platform::install(nullptr); }

  // Binary mode keeps line endings as they are on disk. A missing file also reads as "", so a test
  // that cares whether the file exists must ask for that separately.
  std::string read(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Replaces any earlier content. The temporary stream closes at the end of the statement, so the
  // text is in the file when this returns.
  void write(const std::string& name, const std::string& content) const {
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }
  // Creates settings.ini if it is missing, so a test that needs content in it calls write() first.
  void begin() { ASSERT_EQ(tvx::BEGININI("settings.ini"), 0); }

  runtime::ProcessState state_;
  runtime::ProcessScope scope_{state_};
  testing_support::ScratchFolder scratch_{"ini-test"};
  // Refers into scratch_, so it must stay declared after it; the constructor then uses both to
  // configure sim_.
  const fs::path& folder_ = scratch_.path();
  sim::SimPlatform sim_;
};

TEST_F(IniStore, BareNameIsTakenInTheCurrentFolderAndCreated) {
  EXPECT_EQ(tvx::BEGININI("settings.ini"), 0);
  EXPECT_EQ(tvx::registry().ActiveIniFile, "./settings.ini");
  EXPECT_TRUE(fs::exists(folder_ / "settings.ini"));
  EXPECT_EQ(read("settings.ini"), "");
  EXPECT_TRUE(sim_.messageBoxes().empty());
}

TEST_F(IniStore, AnExistingFileIsKeptAsItIs) {
  write("mru.ini", "[MRU]\nItem=2\n");
  const std::string path = (folder_ / "mru.ini").string();
  EXPECT_EQ(tvx::BEGININI(path), 0);
  EXPECT_EQ(tvx::registry().ActiveIniFile, path);
  EXPECT_EQ(read("mru.ini"), "[MRU]\nItem=2\n");
}

struct OpenFailure {
  const char* what;
  std::string name;
  std::string code;
};

// IniStore already derives from testing::Test, so the parameter comes in through
// WithParamInterface instead of TestWithParam.
class IniOpenFailure : public IniStore, public testing::WithParamInterface<OpenFailure> {};

TEST_P(IniOpenFailure, SaysSoAndKeepsTheActiveFile) {
  fs::create_directory(folder_ / "folder.ini");
  // A file must be active before the failing open, or the test could not show that the failure
  // leaves it active.
  begin();
  EXPECT_EQ(tvx::BEGININI(GetParam().name), -1);
  EXPECT_EQ(tvx::registry().ActiveIniFile, "./settings.ini");
  auto boxes = sim_.messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error opening a file INI. DOS ERROR: " + GetParam().code);
  EXPECT_EQ(boxes[0].title, "Information");
  EXPECT_EQ(boxes[0].style, platform::MB_ICONINFORMATION);
}

// The codes carry a leading blank, so the message ends in "DOS ERROR:  3" with two blanks.
INSTANTIATE_TEST_SUITE_P(Cases, IniOpenFailure,
                         testing::Values(OpenFailure{"missing folder", "no/such.ini", " 3"},
                                         OpenFailure{"a folder", "./folder.ini", " 5"}));

// current sets the kind in which the stored text is decoded, and {} stands for no value. With
// stored empty, the section still exists and just the key is missing.
struct ReadCase {
  const char* what;
  std::string stored;  // the line under [S], "" for none
  Value fallback;
  Value current;
  Value expected;
};

class IniRead : public IniStore, public testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, DecodesWithTheKindOfCurrent) {
  const ReadCase& c = GetParam();
  write("settings.ini", "[S]\n" + c.stored + "\n");
  begin();
  Value got = tvx::GETINI("S", "k", c.fallback, c.current);
  // The kind is checked on its own, so the test does not depend on how Value compares values of
  // different kinds.
  EXPECT_EQ(got.kind(), c.expected.kind()) << c.what << ": " << runtime::describe(got);
  EXPECT_EQ(got, c.expected) << c.what << ": " << runtime::describe(got);
}

// A default is given in the kind of current as well: 12 with a text as current comes back as "12".
// Without a default, a missing key gives the empty value of that kind, such as 0, false or an
// empty list. Logical text is matched by case, so "t" reads as false.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"missing, number", "", {}, 5, 0}, ReadCase{"missing, text", "", {}, "x", ""},
        ReadCase{"missing, list", "", {}, List{1}, List{}},
        ReadCase{"missing, logical", "", {}, true, false},
        ReadCase{"missing, date", "", {}, Date{2000, 1, 1}, Date{}},
        ReadCase{"missing with a default", "", 12, "", "12"},
        ReadCase{"missing with a date default", "", Date{2010, 3, 9}, Date{}, Date{2010, 3, 9}},
        ReadCase{"empty value reads like a missing key", "k=", "dflt", "", "dflt"},
        ReadCase{"T as text", "k=T", {}, "", "T"}, ReadCase{"T as logical", "k=T", {}, false, true},
        ReadCase{"t as logical", "k=t", {}, false, false},
        ReadCase{"current's value is never returned", "", {}, 99, 0},
        ReadCase{"no-value current gives no value", "k=1", {}, {}, {}},
        ReadCase{"key without regard to case", "K = 7 ", {}, 0, 7}));

TEST_F(IniStore, WrittenListsComeBackWithTheirKinds) {
  begin();
  ASSERT_TRUE(tvx::SETINI("MRU", "Files", List{"abc", 12, true}));
  EXPECT_EQ(tvx::GETINI("MRU", "Files", {}, List{}), Value(List{"abc", 12, true}));
  EXPECT_TRUE(tvx::ENDINI().saved);
  // Each item is a kind letter, a length padded to four places and the content. "C   3abc" takes 8
  // characters, "N   212" 7 and "L   1T" 6, which makes the 21 after the A.
  EXPECT_EQ(read("settings.ini"), "[MRU]\nFiles=A  21C   3abcN   212L   1T\n");
}

TEST_F(IniStore, ASessionsWritesReachTheFileTogetherAtItsEnd) {
  write("settings.ini", "[MRU]\nItem=1\n");
  begin();
  ASSERT_TRUE(tvx::SETINI("MRU", "Item", 2));
  ASSERT_TRUE(tvx::SETINI("Options", "Shuffle", true));
  // Until ENDINI the new values are held in the session: the file still has the old text, while
  // GETINI already gives 2.
  EXPECT_EQ(read("settings.ini"), "[MRU]\nItem=1\n");
  EXPECT_EQ(tvx::GETINI("MRU", "Item", {}, 0), Value(2));
  const tvx::IniSaved saved = tvx::ENDINI();
  EXPECT_TRUE(saved.saved);
  EXPECT_EQ(read("settings.ini"), "[MRU]\nItem=2\n[Options]\nShuffle=T\n");
}

TEST_F(IniStore, ASessionThatChangesNothingLeavesTheFileAlone) {
  write("settings.ini", "[MRU]\nItem=1\n");
  struct stat old {};
  ::stat((folder_ / "settings.ini").c_str(), &old);
  begin();
  EXPECT_EQ(tvx::GETINI("MRU", "Item", {}, 0), Value(1));
  ASSERT_TRUE(tvx::SETINI("MRU", "Item", 1));
  EXPECT_TRUE(tvx::ENDINI().saved);
  struct stat now {};
  ::stat((folder_ / "settings.ini").c_str(), &now);
  // Equal text would not show whether the file had been written again. A save that put a new file
  // in its place would change the inode number.
  EXPECT_EQ(now.st_ino, old.st_ino);
}

TEST_F(IniStore, ASaveThatFailsKeepsTheOldFileAndSaysWhy) {
  write("settings.ini", "[MRU]\nItem=1\n");
  // The probe is asked at each step of the replacement: an errno value makes that step fail, and 0
  // lets it go on. Here the write fails as if the disk were full.
  portable::setWriteProbe([](portable::ReplaceStep step, std::size_t) {
    return step == portable::ReplaceStep::Writing ? ENOSPC : 0;
  });
  begin();
  ASSERT_TRUE(tvx::SETINI("MRU", "Item", 2));
  const tvx::IniSaved saved = tvx::ENDINI();
  // The probe stays set until it is cleared, so it is removed before later saves can meet it.
  portable::setWriteProbe(nullptr);
  EXPECT_FALSE(saved.saved);
  EXPECT_EQ(saved.file, "./settings.ini");
  EXPECT_EQ(saved.reason, std::strerror(ENOSPC));
  EXPECT_EQ(read("settings.ini"), "[MRU]\nItem=1\n");
  // One entry in the folder means that the failed save left no temporary file beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(IniStore, DecimalsAreStoredRounded) {
  begin();
  ASSERT_TRUE(tvx::SETINI("S", "third", 1.0 / 3));
  ASSERT_TRUE(tvx::SETINI("S", "nil", Value()));
  // The rounding already shows within the session, so a read before the save gives the same 0.33
  // as one after it.
  EXPECT_EQ(tvx::GETINI("S", "third", {}, 0), Value(0.33));
  tvx::ENDINI();
  EXPECT_EQ(read("settings.ini"), "[S]\nthird=0.33\nnil=NIL\n");
}

// Each path is over 100 characters long, so the 500 together make one value of more than 50,000
// characters, far beyond what a four-place length can state.
TEST_F(IniStore, LongPlaylistsComeBackWhole) {
  List files;
  for (int i = 0; i < 500; ++i) {
    files.emplace_back("/home/someone/Music/" + std::string(80, static_cast<char>('a' + i % 26)) +
                       "/" + std::to_string(i) + " - a track with a long title.mp3");
  }
  begin();
  ASSERT_TRUE(tvx::SETINI("MRU", "Files", files));
  EXPECT_EQ(tvx::GETINI("MRU", "Files", {}, List{}), Value(files));
}

TEST_F(IniStore, ListsThatWouldReadBackAsOtherValuesAreNotWritten) {
  write("settings.ini", "[S]\nk=A   9C   4kept\n");
  begin();
  // An item's length has four places, so 9999 is the largest that fits and this text is one too
  // long. In the nested list the text takes 5 + 9990 characters and the number 2 takes 6, so the
  // inner list comes to 10001 and is refused as well.
  const std::string big(10000, 'x');
  EXPECT_FALSE(tvx::SETINI("S", "k", List{big}));
  EXPECT_FALSE(tvx::SETINI("S", "k", List{1, List{std::string(9990, 'y'), 2}}));
  tvx::ENDINI();
  EXPECT_EQ(read("settings.ini"), "[S]\nk=A   9C   4kept\n");
  begin();
  // The outer length is never read back: a long flat list is fine.
  EXPECT_TRUE(tvx::SETINI("S", "k", List{std::string(9999, 'z'), std::string(9999, 'z')}));
}

TEST_F(IniStore, TextsThatWouldWriteOtherEntriesAreNotWritten) {
  write("settings.ini", "[MRU]\nItem=1\n");
  begin();
  // Written as they are, the first two values would start new lines, "[Options]" and "Item=9.mp3".
  // The key "Item=9" would give "Item=9=1", which reads back as Item, and the last section name
  // would open Options.
  for (const auto& [section, key, value] : std::vector<std::tuple<Value, Value, Value>>{
           {"MRU", "Item", "2\n[Options]\nShuffle=T"},
           {"MRU", "Files", List{"/music/a\r\nItem=9.mp3"}},
           {"MRU", "Item=9", 1},
           {"MRU]\n[Options", "Shuffle", true}}) {
    EXPECT_FALSE(tvx::SETINI(section, key, value)) << runtime::describe(value);
  }
  tvx::ENDINI();
  EXPECT_EQ(read("settings.ini"), "[MRU]\nItem=1\n");
}

TEST_F(IniStore, WithoutAnActiveFileWritesFailAndReadsGiveTheDefault) {
  // Opening and closing leaves an empty settings.ini on disk and no active file, so the read below
  // shows that the refused calls did not write to it.
  begin();
  tvx::ENDINI();
  EXPECT_EQ(tvx::registry().ActiveIniFile, "");
  EXPECT_FALSE(tvx::SETINI("S", "k", 1));
  EXPECT_FALSE(tvx::DELINIENTRY("S", "k"));
  EXPECT_FALSE(tvx::DELINISECTION("S"));
  EXPECT_EQ(read("settings.ini"), "");
  EXPECT_EQ(tvx::GETINI("S", "k", 12, 0), Value(12));
  EXPECT_EQ(tvx::GETINI("S", "k", {}, ""), Value(""));
}

TEST_F(IniStore, RemovesEntriesAndSections) {
  write("settings.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n");
  begin();
  EXPECT_TRUE(tvx::DELINIENTRY("a", "X"));
  EXPECT_EQ(tvx::GETINI("A", "x", "gone", ""), Value("gone"));
  // A key that is not a text would make the system call remove the section.
  EXPECT_FALSE(tvx::DELINIENTRY("A", 5));
  EXPECT_FALSE(tvx::SETINI(5, "k", 1));
  EXPECT_FALSE(tvx::SETINI("A", Value(), 1));
  EXPECT_FALSE(tvx::SETINI("A", 5, "v"));
  // y is still there, so the refused calls above removed neither the entry nor its section.
  EXPECT_EQ(tvx::GETINI("A", "y", {}, 0), Value(2));
  EXPECT_TRUE(tvx::DELINISECTION("B"));
  tvx::ENDINI();
  EXPECT_EQ(read("settings.ini"), "[A]\ny=2\n");
}

TEST_F(IniStore, ListsSectionsAndEntriesOfANamedFile) {
  write("other.ini", "[MRU]\nFiles=A   0\na=b=c\nnoequals\nItem=1\n\n[Options]\nShuffle=T\n[]\n");
  const std::string path = (folder_ / "other.ini").string();
  EXPECT_EQ(Value(tvx::GETSECTIONNAMES(path)), Value(List{"MRU", "Options"}));
  // Lines that do not split into exactly two pieces at the equals signs, a=b=c and noequals, are
  // left out, and so is the section without a name above. Values come back as stored text: "A   0"
  // is not decoded into a list.
  EXPECT_EQ(Value(tvx::GETSECTION("mru", path)),
            Value(List{List{"Files", "A   0"}, List{"Item", "1"}}));
  EXPECT_EQ(Value(tvx::GETSECTION("none", path)), Value(List{}));
  EXPECT_TRUE(sim_.messageBoxes().empty());
}

TEST_F(IniStore, ListingAMissingFileSaysSo) {
  const std::string path = (folder_ / "gone.ini").string();
  EXPECT_EQ(Value(tvx::GETSECTIONNAMES(path)), Value(List{}));
  EXPECT_EQ(Value(tvx::GETSECTION("MRU", path)), Value(List{}));
  auto boxes = sim_.messageBoxes();
  // Each listing call shows its own box. The returned list is empty just as for a missing section,
  // so the box is what tells the two apart.
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text, "Can`t open " + path);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.style, platform::MB_ICONSTOP);
  }
}

TEST_F(IniStore, WrapperGivesTheDefaultAsItIsWhenNothingIsRead) {
  write("w.ini", "[S]\nempty=\nv=x\n");
  const std::string path = (folder_ / "w.ini").string();
  // A key stored with an empty value gives the default untouched, blanks included, while a missing
  // key gives it without its trailing blanks, so "d  " becomes "d".
  EXPECT_EQ(tvx::GETPRIVATEPROFILESTRING("S", "empty", "  d  ", path), "  d  ");
  EXPECT_EQ(tvx::GETPRIVATEPROFILESTRING("S", "missing", "d  ", path), "d");
  EXPECT_EQ(tvx::GETPRIVATEPROFILESTRING("S", "v", "d", path), "x");
  // A key without a value lists the key names, each ended by a NUL. The length 8 keeps the text
  // from stopping after "empty".
  EXPECT_EQ(tvx::GETPRIVATEPROFILESTRING("S", Value(), "d", path), std::string("empty\0v\0", 8));
}

}  // namespace
