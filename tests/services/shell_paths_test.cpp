/*
 * Runs two path helpers over one table of paths, with the path style given explicitly so that
 * Windows and Posix rules are both checked on any machine.
 */
#include <gtest/gtest.h>

#include "framework/services/shell.h"

namespace {

using platform::PathStyle;

struct PathCase {
  PathStyle style;
  std::string path;
  std::string folder;  // CFILEPATH
  std::string name;    // CFILENOPATH
};

class PathHelpers : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathHelpers, SplitFolderAndName) {
  const auto& c = GetParam();
  EXPECT_EQ(tvx::CFILEPATH(c.path, c.style), c.folder) << c.path;
  EXPECT_EQ(tvx::CFILENOPATH(c.path, c.style), c.name) << c.path;
}

constexpr auto W = PathStyle::Windows;
constexpr auto P = PathStyle::Posix;

// Without a separator the folder falls back to the first two characters, so "Song.mp3" gives "So".
// Windows folders are otherwise upper-cased and cut at the last backslash only, while names are
// also cut after a slash or colon: "C:/Music/Song.mp3" gives "C:" and "Song.mp3". A trailing
// separator does not yield an empty name: "/home/Ann/" comes back whole.
INSTANTIATE_TEST_SUITE_P(
    BothStyles, PathHelpers,
    ::testing::Values(
        PathCase{W, "C:\\Music\\Song.mp3", "C:\\MUSIC", "Song.mp3"},
        PathCase{W, "C:\\Song.mp3", "C:", "Song.mp3"}, PathCase{W, "Song.mp3", "So", "Song.mp3"},
        PathCase{W, "", "", ""}, PathCase{W, "C:/Music/Song.mp3", "C:", "Song.mp3"},
        PathCase{W, "C:Song.mp3", "C:", "Song.mp3"},
        PathCase{W, "C:\\Music\\", "C:\\MUSIC", "\\Music\\"},
        PathCase{W, "\\\\server\\share\\a.wav", "\\\\SERVER\\SHARE", "a.wav"},
        PathCase{W, "\\", "", "\\"}, PathCase{W, "d:\\mixed/Dir\\x", "D:\\MIXED/DIR", "x"},
        PathCase{P, "/home/Ann/Music/Song.mp3", "/home/Ann/Music", "Song.mp3"},
        PathCase{P, "/Song.mp3", "", "Song.mp3"}, PathCase{P, "Song.mp3", "So", "Song.mp3"},
        PathCase{P, "", "", ""}, PathCase{P, "/home/Ann/", "/home/Ann", "/home/Ann/"},
        PathCase{P, "/m/back\\slash:colon.mp3", "/m", "back\\slash:colon.mp3"},
        PathCase{P, "a:b.mp3", "a:", "a:b.mp3"},
        // Two characters, not two bytes: "é" is two bytes in UTF-8.
        PathCase{P, "\xC3\xA9t\xC3\xA9.mp3", "\xC3\xA9t", "\xC3\xA9t\xC3\xA9.mp3"}));

}  // namespace
