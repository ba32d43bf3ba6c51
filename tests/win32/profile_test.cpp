// The system's profile functions through the backend: reads by the Windows
// rules, values of any length, and the file the writes leave behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/win32_platform.h"
#include "scratch_folder.h"

namespace {

using Text = std::optional<std::string>;
using std::string_literals::operator""s;

// Drives the backend's profile calls against INI files, each test in its own scratch folder so
// that no write is seen by another. Writes take two routes: without a hold they are in the file
// when the call returns, while after holdProfileWrites they wait for saveHeldProfile. Lists of
// keys and sections come back as one string in which each name ends with a NUL, so the expected
// lists are s literals, which keep embedded NULs. The text below is the starting file for the read
// cases and the removal test.
const std::string kSettings =
    "[MRU]\r\n"
    "Files=A   0\r\n"
    "Item=2\r\n"
    "Spaced=  with blanks  \r\n"
    "Quoted=\"in quotes\"\r\n"
    "Empty=\r\n"
    "[Options]\r\n"
    "Shuffle=T\r\n";

// One read and its expected answer. A key of nullopt asks for the names of the keys in the
// section, and a section of nullopt asks for the names of the sections.
struct ReadCase {
  Text section;
  Text key;
  std::string fallback;
  std::string expected;
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FollowsTheWindowsRules) {
  win32test::ScratchFolder folder;
  const std::string file = folder.file("settings.ini");
  ASSERT_TRUE(win32test::writeFile(file, kSettings));
  win32::Win32Platform os;
  const ReadCase& c = GetParam();
  EXPECT_EQ(os.profileString(c.section, c.key, c.fallback, file), c.expected);
}

// The fallback stands in for a missing key or section only: "Empty=" is present, so it reads as ""
// although a fallback is given. Blanks around a value and one pair of enclosing quotes are
// dropped. In the last two rows a plain literal would end at its first NUL and expect just "Files"
// or "MRU".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    testing::Values(ReadCase{"MRU", "Item", "x", "2"},
                    ReadCase{"mru", "ITEM", "x", "2"},  // names ignore letter case
                    ReadCase{"MRU", "Missing", "fallback", "fallback"},
                    ReadCase{"Nowhere", "Item", "fallback", "fallback"},
                    ReadCase{"MRU", "Spaced", "", "with blanks"},
                    ReadCase{"MRU", "Quoted", "", "in quotes"},
                    ReadCase{"MRU", "Empty", "fallback", ""},
                    ReadCase{"Options", "Shuffle", "F", "T"},
                    ReadCase{"MRU", std::nullopt, "", "Files\0Item\0Spaced\0Quoted\0Empty\0"s},
                    ReadCase{std::nullopt, std::nullopt, "", "MRU\0Options\0"s}));

TEST(Profile, MissingFileGivesTheFallback) {
  win32test::ScratchFolder folder;
  win32::Win32Platform os;
  EXPECT_EQ(os.profileString("MRU", "Item", "7", folder.file("none.ini")), "7");
}

// A playlist of 500 paths is far beyond the system's usual 2047-character read.
TEST(Profile, LongValueReadsBackWhole) {
  win32test::ScratchFolder folder;
  const std::string file = folder.file("mru.ini");
  std::string value = "A";
  for (int i = 0; i < 500; ++i) {
    // Each piece is 45 characters, so the value has 1 + 500 * 45 = 22501. Counting from 1000 to
    // 1499 keeps the pieces equally long yet different, so a lost or repeated piece shows in the
    // comparison.
    value += "C  40C:\\Music\\Some folder " + std::to_string(1000 + i) + "\\Song title.mp3";
  }
  win32::Win32Platform os;
  ASSERT_TRUE(os.writeProfileString("MRU", "Files", value, file));
  EXPECT_EQ(os.profileString("MRU", "Files", "", file), value);
  const std::string section = os.profileSection("MRU", file);
  // A section is read as "key=value" entries, each ended by a NUL; here there is one entry.
  EXPECT_EQ(section, "Files=" + value + '\0');
}

TEST(Profile, WritesCreateSectionsInOrderWithCrLf) {
  win32test::ScratchFolder folder;
  const std::string file = folder.file("mru.ini");
  win32::Win32Platform os;
  EXPECT_TRUE(os.writeProfileString("MRU", "Files", "A   0", file));
  EXPECT_TRUE(os.writeProfileString("MRU", "Item", "1", file));
  EXPECT_TRUE(os.writeProfileString("Options", "Shuffle", "F", file));
  EXPECT_TRUE(os.writeProfileString("MRU", "Item", "2", file));  // replaced where it stands
  // The whole file is compared, so a second Item line, a blank line between sections or a bare LF
  // would fail.
  EXPECT_EQ(win32test::readFile(file),
            "[MRU]\r\nFiles=A   0\r\nItem=2\r\n[Options]\r\nShuffle=F\r\n");
  EXPECT_EQ(os.profileSectionNames(file), "MRU\0Options\0"s);
}

TEST(Profile, NoneRemovesKeysAndSections) {
  win32test::ScratchFolder folder;
  const std::string file = folder.file("settings.ini");
  ASSERT_TRUE(win32test::writeFile(file, kSettings));
  win32::Win32Platform os;
  EXPECT_TRUE(os.writeProfileString("MRU", "Item", std::nullopt, file));
  // "gone" occurs nowhere in the file, so getting it back proves that the key was removed and not
  // merely emptied.
  EXPECT_EQ(os.profileString("MRU", "Item", "gone", file), "gone");
  // Without a key the whole section goes, and the value argument has no part in it.
  EXPECT_TRUE(os.writeProfileString("Options", std::nullopt, "", file));
  EXPECT_EQ(os.profileSectionNames(file), "MRU\0"s);
}

// A save of several values reaches the file in one move at its end; until then
// the file stays as it was and reads see the new values.
TEST(Profile, HeldWritesReachTheFileInOneMoveAtTheSave) {
  win32test::ScratchFolder folder;
  const std::string file = folder.file("mru.ini");
  ASSERT_TRUE(win32test::writeFile(file, "[MRU]\r\nItem=1\r\n"));
  win32::Win32Platform os;
  // The hold must come before the writes; a write made without it would change the file at once
  // and break the check of the old text below.
  os.holdProfileWrites(file);
  ASSERT_TRUE(os.writeProfileString("MRU", "Item", "2", file));
  ASSERT_TRUE(os.writeProfileString("Options", "Shuffle", "T", file));
  EXPECT_EQ(win32test::readFile(file), "[MRU]\r\nItem=1\r\n");
  // Held values follow the same rule as the file's: names match whatever their letter case.
  EXPECT_EQ(os.profileString("mru", "item", "", file), "2");
  EXPECT_EQ(os.profileSectionNames(file), "MRU\0Options\0"s);
  const platform::ProfileSave saved = os.saveHeldProfile();
  EXPECT_TRUE(saved.saved) << saved.reason;
  EXPECT_EQ(win32test::readFile(file), "[MRU]\r\nItem=2\r\n[Options]\r\nShuffle=T\r\n");
  WIN32_FIND_DATAA found;
  // The working copies are named after the file with ".tmp" added, so this pattern finds a copy
  // that the save left behind.
  HANDLE search = FindFirstFileA((file + ".tmp*").c_str(), &found);
  // The search data is filled only when something matches, which is also the only case in which
  // the message prints it.
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// Copies that ended processes left behind go at the next save; others stay.
TEST(Profile, LeftoversOfEndedSavesGoAtTheNextSave) {
  win32test::ScratchFolder folder;
  const std::string file = folder.file("mru.ini");
  ASSERT_TRUE(win32test::writeFile(file, "[MRU]\r\nItem=1\r\n"));
  const std::string gone = file + ".tmp4000000000-3";  // no process has that id
  // An ended process may have had the id this one has now, so a copy bearing our own id that this
  // hold did not make counts as a leftover too.
  const std::string mine = file + ".tmp" + std::to_string(GetCurrentProcessId()) + "-999";
  // The part after the dash is not a number, so the name does not fit the pattern of a copy and
  // the file must survive.
  const std::string other = file + ".tmp12-x";
  for (const std::string& name : {gone, mine, other}) ASSERT_TRUE(win32test::writeFile(name, "x"));
  win32::Win32Platform os;
  os.holdProfileWrites(file);
  ASSERT_TRUE(os.writeProfileString("MRU", "Item", "2", file));
  EXPECT_TRUE(os.saveHeldProfile().saved);
  EXPECT_FALSE(win32test::fileExists(gone));
  EXPECT_FALSE(win32test::fileExists(mine));
  EXPECT_TRUE(win32test::fileExists(other));
}

// A hold whose copy cannot be made refuses the writes, and the save says why.
TEST(Profile, AHeldSaveThatCannotBeMadeSaysWhy) {
  win32test::ScratchFolder folder;
  // The folder "missing" is never created, so neither the file nor a copy beside it can be made.
  const std::string file = folder.file("missing\\mru.ini");
  win32::Win32Platform os;
  os.holdProfileWrites(file);
  // The hold itself returns no result here; its failure first shows as this refused write, then
  // again in the save with a reason.
  EXPECT_FALSE(os.writeProfileString("MRU", "Item", "2", file));
  const platform::ProfileSave saved = os.saveHeldProfile();
  EXPECT_FALSE(saved.saved);
  EXPECT_FALSE(saved.reason.empty());
  EXPECT_FALSE(win32test::fileExists(file));
}

}  // namespace
