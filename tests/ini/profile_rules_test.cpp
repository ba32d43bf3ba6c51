// The rules of the profile functions, over a file's text.
#include <gtest/gtest.h>

#include "platform/portable/profile.h"

namespace {

using std::nullopt;
using std::optional;
using std::string;
using namespace std::string_literals;

// The text mixes CR LF lines with LF lines from [ Options ] on, has an entry before the first
// section, and holds two sections whose names differ only in case. The read cases and the section
// test share it, so a changed line can change the results of both.
const string kFile =
    "; settings\r\n"
    "stray=before any section\r\n"
    "[MRU]\r\n"
    "Files=A   0\r\n"
    "  Item = 3  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Half=\"x\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "a=b=c\r\n"
    "\r\n"
    "[ Options ]\n"
    "Shuffle=T\n"
    "[mru]\n"
    "Files=second section\n";

// A section or key of nullopt asks for a list of names instead of one value.
struct ReadCase {
  const char* what;
  optional<string> section;
  optional<string> key;
  string fallback;
  string expected;
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FollowsTheRules) {
  const auto& c = GetParam();
  EXPECT_EQ(portable::profileStringOf(kFile, c.section, c.key, c.fallback), c.expected) << c.what;
}

// Lists end each name with a NUL, so their expected texts need the s suffix: a plain literal would
// stop at the first NUL. "Shuffle\0"s is 8 characters long. The list of sections shows both MRU
// and mru, although a lookup by either name reads the first. A quote is removed only as half of a
// pair, so Half keeps its one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    testing::Values(
        ReadCase{"value", "MRU", "Files", "d", "A   0"},
        ReadCase{"names without regard to case", "mru", "FILES", "d", "A   0"},
        ReadCase{"first section of a name wins", "MRU", "Files", "", "A   0"},
        ReadCase{"trimmed key and value", "MRU", "item", "d", "3"},
        ReadCase{"double quotes removed, inside kept", "MRU", "Quoted", "", "  padded  "},
        ReadCase{"single quotes removed", "MRU", "Single", "", "x"},
        ReadCase{"one quote stays", "MRU", "Half", "", "\"x"},
        ReadCase{"empty value", "MRU", "Empty", "d", ""},
        ReadCase{"line without equals is a key", "MRU", "NoEquals", "d", ""},
        ReadCase{"value holds later equals signs", "MRU", "a", "", "b=c"},
        ReadCase{"missing key gives the default", "MRU", "Nope", "dflt", "dflt"},
        ReadCase{"default loses trailing blanks", "MRU", "Nope", "dflt  ", "dflt"},
        ReadCase{"missing section", "Other", "Files", "d", "d"},
        ReadCase{"LF lines and a padded section name", "options", "Shuffle", "", "T"},
        ReadCase{"no key outside sections", "", "stray", "d", "d"},
        ReadCase{"comment is no key", "MRU", "; settings", "d", "d"},
        ReadCase{"key none lists keys", "Options", nullopt, "d", "Shuffle\0"s},
        ReadCase{"key none of a missing section", "Nope", nullopt, "d", ""},
        ReadCase{"section none lists sections", nullopt, "x", "d", "MRU\0Options\0mru\0"s}));

// A lone CR ends a line as CR LF and LF do, in every reading and writing.
TEST(ProfileLines, ALoneCrEndsALine) {
  const string file = "[MRU]\rFiles=A   0\r\rItem=2\r\n[Options]\rShuffle=T";
  EXPECT_EQ(portable::profileStringOf(file, "MRU", "Item", "d"), "2");
  EXPECT_EQ(portable::profileStringOf(file, "MRU", "Files", "d"), "A   0");
  EXPECT_EQ(portable::profileStringOf(file, "Options", "Shuffle", "d"), "T");
  EXPECT_EQ(portable::profileSectionNamesOf(file), "MRU\0Options\0"s);
  EXPECT_EQ(portable::profileSectionOf(file, "MRU"), "Files=A   0\0Item=2\0"s);
  // The given ending replaces those of untouched lines too. The empty line made by the two CRs
  // stays, and the last line gains an ending it did not have.
  EXPECT_EQ(portable::rewriteProfile(file, "MRU", "Item", "3", "\n"),
            "[MRU]\nFiles=A   0\n\nItem=3\n[Options]\nShuffle=T\n");
}

TEST(ProfileSection, ListsEntryLinesOfTheFirstSection) {
  // Blanks around the key and value are gone, so "  Item = 3  " becomes "Item=3", but quotes stay,
  // unlike in profileStringOf. The Files entry of the later [mru] is not listed.
  EXPECT_EQ(portable::profileSectionOf(kFile, "mru"),
            "Files=A   0\0Item=3\0Quoted=\"  padded  \"\0Single='x'\0Half=\"x\0Empty=\0"
            "NoEquals\0a=b=c\0"s);
  EXPECT_EQ(portable::profileSectionOf(kFile, "missing"), "");
}

// nullopt means something different in each place: as value it removes the key, as key it removes
// the section, and as section it leaves the text as it was.
struct WriteCase {
  const char* what;
  string before;
  optional<string> section;
  optional<string> key;
  optional<string> value;
  string after;
};

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, RewritesTheText) {
  const auto& c = GetParam();
  EXPECT_EQ(portable::rewriteProfile(c.before, c.section, c.key, c.value, "\n"), c.after) << c.what;
}

// A new key goes after the last entry and before the blank line that parts the sections, so n=3
// lands right below x=1. Removing a section takes [A] and [a] alike, while a read looks at the
// first one only. A last line without an ending gets one before a new section is added below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    testing::Values(
        WriteCase{"new file", "", "MRU", "Item", "1", "[MRU]\nItem=1\n"},
        WriteCase{"replaced where it stands, key spelling kept", "[A]\nkey=1\nz=2\n", "a", "KEY",
                  "9", "[A]\nkey=9\nz=2\n"},
        WriteCase{"new key at the end of its section", "[A]\nx=1\n\n[B]\ny=2\n", "A", "n", "3",
                  "[A]\nx=1\nn=3\n\n[B]\ny=2\n"},
        WriteCase{"new section at the end", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        WriteCase{"CR LF read, written in the given ending", "[A]\r\nx=1\r\n", "A", "x", "2",
                  "[A]\nx=2\n"},
        WriteCase{"no value removes the key", "[A]\nx=1\ny=2\n", "A", "X", nullopt, "[A]\ny=2\n"},
        WriteCase{"removing a missing key changes nothing", "[A]\nx=1\n", "A", "q", nullopt,
                  "[A]\nx=1\n"},
        WriteCase{"no key removes every section of the name", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n", "A",
                  nullopt, "", "[B]\ny=2\n"},
        WriteCase{"no section changes nothing", "[A]\nx=1\n", nullopt, "x", "2", "[A]\nx=1\n"},
        WriteCase{"comments and stray lines kept", "; c\nq\n[A]\n; d\nx=1\n", "A", "x", "2",
                  "; c\nq\n[A]\n; d\nx=2\n"}));

}  // namespace
