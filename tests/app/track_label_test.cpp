/*
 * Checks the text shown for a track, first its parts and then the whole. A path loses its folder
 * and last extension, the name is cut to a number of characters, underscores become blanks, and
 * the length follows in brackets. What counts as one character depends on the encoding, which the
 * label takes from the path style: UTF-8 for Posix, single bytes and carried characters for
 * Windows.
 */
#include "app/track_label.h"

#include <gtest/gtest.h>

namespace {

using platform::PathStyle;
using sonvel::CFILENOEXT;
using sonvel::firstCharacters;
using sonvel::lengthText;
using sonvel::trackLabel;

struct NameCase {
  const char* path;
  PathStyle style;
  const char* expected;
};

// The last dot of the name starts the extension, so .mp3 alone leaves an empty name and a dot in a
// folder does not count. Blanks go from the end of the path and from around the name, and in
// C:Song.mp3 the colon ends the folder part.
TEST(FileNameWithoutExtension, KeepsAllButTheLastExtension) {
  const NameCase cases[] = {
      {"C:\\Music\\My_Best_Song.live.mp3", PathStyle::Windows, "My_Best_Song.live"},
      {"C:\\Music\\a.b.mp3", PathStyle::Windows, "a.b"},
      {"C:\\Music\\.mp3", PathStyle::Windows, ""},
      {"C:\\Music\\noextension", PathStyle::Windows, "noextension"},
      {"C:\\Music\\  padded .mp3  ", PathStyle::Windows, "padded"},
      {"C:Song.mp3", PathStyle::Windows, "Song"},
      {"/home/u/music/Two.wav", PathStyle::Posix, "Two"},
      {"/home/u/dotted.folder/plain", PathStyle::Posix, "plain"},
      {"/home/u/.mp3", PathStyle::Posix, ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(CFILENOEXT(c.path, c.style), c.expected) << c.path;
  }
}

// The limit counts characters, not bytes: two characters of the accented text take 3 bytes in
// UTF-8, while without UTF-8 the same limit stops after 2 bytes, which are the first letter alone.
// A text shorter than the limit comes back whole.
TEST(FirstCharacters, CutsUtf8BetweenCharactersAndAnsiByBytes) {
  EXPECT_EQ(firstCharacters("abcdef", 3, true), "abc");
  EXPECT_EQ(firstCharacters("ab", 3, true), "ab");
  EXPECT_EQ(firstCharacters("\xC3\xA9t\xC3\xA9", 2, true), "\xC3\xA9t");
  EXPECT_EQ(firstCharacters("\xE6\x97\xA5\xE6\x9C\xAC", 1, true), "\xE6\x97\xA5");
  EXPECT_EQ(firstCharacters("\xF0\x9F\x8E\xB5x", 1, true), "\xF0\x9F\x8E\xB5");
  EXPECT_EQ(firstCharacters("\xC3\xA9t\xC3\xA9", 2, false), "\xC3\xA9");
  // A character outside the code page, carried as "?" and its UTF-16 unit, is one.
  EXPECT_EQ(firstCharacters("?65E5?672Cx", 2, false), "?65E5?672C");
  EXPECT_EQ(firstCharacters("a?65E5", 2, false), "a?65E5");
  EXPECT_EQ(firstCharacters("?65e5x", 2, false), "?6");  // not the carried form
  // With three digits the carried form is incomplete, so ? and 6 count as one character each.
  EXPECT_EQ(firstCharacters("?65E", 2, false), "?6");
}

// The limit of 56 is for the name alone; the length is added after the cut. An empty name still
// keeps the blank before the bracket.
TEST(TrackLabel, CutsTo56CharactersAndShowsUnderscoresAsBlanks) {
  const std::string sixty(60, 'x');
  // This is 57 characters in 59 bytes. The cut at 56 must keep the first accented letter whole,
  // where a cut by bytes would split it.
  const std::string accented = std::string(55, 'a') + "\xC3\xA9\xC3\xA9";
  struct Case {
    std::string path;
    PathStyle style;
    std::string expected;
  } cases[] = {
      {"C:\\Music\\My_Best_Song.live.mp3", PathStyle::Windows, "My Best Song.live (3'07)"},
      {"C:\\Music\\" + sixty + ".mp3", PathStyle::Windows, std::string(56, 'x') + " (3'07)"},
      {"C:\\Music\\.mp3", PathStyle::Windows, " (3'07)"},
      {"C:\\Music\\?65E5?672C.wav", PathStyle::Windows, "?65E5?672C (3'07)"},
      {"C:\\Music\\" + std::string(55, 'x') + "?65E5?672C.wav", PathStyle::Windows,
       std::string(55, 'x') + "?65E5 (3'07)"},
      {"/m/" + accented + ".mp3", PathStyle::Posix, std::string(55, 'a') + "\xC3\xA9 (3'07)"},
      {"/m/under_score_.wav", PathStyle::Posix, "under score  (3'07)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trackLabel(c.path, "3'07", c.style), c.expected) << c.path;
  }
}

TEST(LengthText, MinutesApostropheTwoDigitSeconds) {
  // Parts of a second are cut off, not rounded: 59999 gives 0'59 and 999 gives 0'00. Minutes do
  // not turn into hours, so 6000000 / 60000 shows as 100'00, and a negative length shows as 0'00.
  const std::pair<std::int64_t, const char*> cases[] = {
      {225000, "3'45"}, {7000, "0'07"},  {61000, "1'01"}, {601000, "10'01"}, {3600000, "60'00"},
      {0, "0'00"},      {59999, "0'59"}, {999, "0'00"},   {-1, "0'00"},      {6000000, "100'00"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(lengthText(ms), text) << ms;
}

}  // namespace
