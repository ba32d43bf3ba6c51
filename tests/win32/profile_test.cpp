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

const std::string kSettings =
    "[MRU]\r\n"
    "Files=A   0\r\n"
    "Item=2\r\n"
    "Spaced=  with blanks  \r\n"
    "Quoted=\"in quotes\"\r\n"
    "Empty=\r\n"
    "[Options]\r\n"
    "Shuffle=T\r\n";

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
    value += "C  40C:\\Music\\Some folder " + std::to_string(1000 + i) + "\\Song title.mp3";
  }
  win32::Win32Platform os;
  ASSERT_TRUE(os.writeProfileString("MRU", "Files", value, file));
  EXPECT_EQ(os.profileString("MRU", "Files", "", file), value);
  const std::string section = os.profileSection("MRU", file);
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
  EXPECT_EQ(os.profileString("MRU", "Item", "gone", file), "gone");
  EXPECT_TRUE(os.writeProfileString("Options", std::nullopt, "", file));
  EXPECT_EQ(os.profileSectionNames(file), "MRU\0"s);
}

}  // namespace
