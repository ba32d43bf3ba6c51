/*
 * Table-driven checks of the pure path functions, which take the path style as an argument, so
 * both Windows and POSIX rules run on one host. Folders and the file-existence test are passed in
 * too, so no case touches the disk. Results of commandLinePath are expected in the collapsed form
 * that the normalisedPath cases spell out.
 */
#include "app/file_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::PathStyle;

// A bare name goes to the program folder unless only the start folder has it; a name with a
// separator is resolved against the start folder even if the program folder has it too. Under
// POSIX a backslash is part of the name, and under Windows "music/a.mp3" still counts as bare,
// though its slash comes out as a backslash.
TEST(CommandLinePath, BareNamesInProgramFolderRelativePathsMadeAbsolute) {
  struct Case {
    const char* argument;
    PathStyle style;
    const char* expected;
  } cases[] = {
      {"song.mp3", PathStyle::Posix, "/opt/prog/song.mp3"},
      {"here.mp3", PathStyle::Posix, "/home/u/here.mp3"},          // only the start folder has it
      {"neither.mp3", PathStyle::Posix, "/opt/prog/neither.mp3"},  // skipped by the caller
      {"music/a.mp3", PathStyle::Posix, "/home/u/music/a.mp3"},
      {"./music/a.mp3", PathStyle::Posix, "/home/u/music/a.mp3"},
      {"../x/c.mp3", PathStyle::Posix, "/home/x/c.mp3"},
      {"music//./b/../a.mp3", PathStyle::Posix, "/home/u/music/a.mp3"},
      {"/srv/../srv//a.mp3", PathStyle::Posix, "/srv/a.mp3"},
      {"music\\a.mp3", PathStyle::Posix, "/opt/prog/music\\a.mp3"},
      {"song.mp3", PathStyle::Windows, "C:\\PROG\\song.mp3"},
      {"here.mp3", PathStyle::Windows, "D:\\Users\\u\\here.mp3"},
      {"music\\a.mp3", PathStyle::Windows, "D:\\Users\\u\\music\\a.mp3"},
      {".\\music\\a.mp3", PathStyle::Windows, "D:\\Users\\u\\music\\a.mp3"},
      {"..\\x\\c.mp3", PathStyle::Windows, "D:\\Users\\x\\c.mp3"},
      {"E:\\a\\..\\..\\b.mp3", PathStyle::Windows, "E:\\b.mp3"},
      {"\\\\server\\share\\..\\a.mp3", PathStyle::Windows, "\\\\server\\share\\a.mp3"},
      {"E:music\\a.mp3", PathStyle::Windows, "E:music\\a.mp3"},
      {"music/a.mp3", PathStyle::Windows, "C:\\PROG\\music\\a.mp3"},
  };
  // Stands in for the disk: here.mp3 exists only below the start folders, neither.mp3 nowhere, and
  // other paths everywhere. So song.mp3 is found in both folders, and the program folder wins.
  const auto exists = [](const std::string& path) {
    return path.find("here.mp3") != std::string::npos
               ? path.rfind("/home", 0) == 0 || path.rfind("D:", 0) == 0
               : path.find("neither") == std::string::npos;
  };
  for (const Case& c : cases) {
    bool posix = c.style == PathStyle::Posix;
    std::string programFolder = posix ? "/opt/prog" : "C:\\PROG";
    std::string currentFolder = posix ? "/home/u" : "D:\\Users\\u";
    EXPECT_EQ(sonvel::commandLinePath(c.argument, programFolder, currentFolder, c.style, exists),
              c.expected)
        << c.argument;
  }
  // A start folder that is itself a root already ends in a separator, so joining must not add a
  // second one.
  EXPECT_EQ(sonvel::commandLinePath("m/a.mp3", "/p", "/", PathStyle::Posix, exists), "/m/a.mp3");
  EXPECT_EQ(sonvel::commandLinePath("m\\a.mp3", "C:\\P", "C:\\", PathStyle::Windows, exists),
            "C:\\m\\a.mp3");
}

// A ".." cancels the name before it; at a root it is dropped, and without a root it is kept. In
// "a/../../b" the first ".." removes a and the second stays, giving "../b". The root of a share
// includes server and share name, and a drive-relative "C:a" path is left alone.
TEST(NormalisedPath, CollapsesDotsAndDoubledSeparatorsNeverAboveTheRoot) {
  struct Case {
    const char* path;
    PathStyle style;
    const char* expected;
  } cases[] = {
      {"/a/./b//c/", PathStyle::Posix, "/a/b/c"},
      {"/../a/..", PathStyle::Posix, "/"},
      {"//a", PathStyle::Posix, "/a"},
      {"a/../../b", PathStyle::Posix, "../b"},
      {"../a/..", PathStyle::Posix, ".."},
      {"a/b/../..", PathStyle::Posix, "."},
      {"/a/b/../../c/", PathStyle::Posix, "/c"},
      {"C:\\a\\.\\b\\\\c", PathStyle::Windows, "C:\\a\\b\\c"},
      {"C:/a/../b", PathStyle::Windows, "C:\\b"},
      {"C:\\..", PathStyle::Windows, "C:\\"},
      {"\\\\srv\\share\\..\\..\\a", PathStyle::Windows, "\\\\srv\\share\\a"},
      {"\\a\\..\\b", PathStyle::Windows, "\\b"},
      {"C:a\\..\\b", PathStyle::Windows, "C:a\\..\\b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sonvel::normalisedPath(c.path, c.style), c.expected) << c.path;
  }
}

// The drive root keeps its backslash, since "C:" alone would mean the current folder of that
// drive.
TEST(DialogStartFolder, DriveRootAndFolderBelowIt) {
  struct Case {
    const char* current;
    PathStyle style;
    const char* expected;
  } cases[] = {
      {"C:\\Music\\Rock", PathStyle::Windows, "C:\\Music\\Rock"},
      {"C:\\", PathStyle::Windows, "C:\\"},
      {"C:\\Music\\\\Rock", PathStyle::Windows, "C:\\Music\\Rock"},
      {"/home/u/Music", PathStyle::Posix, "/home/u/Music"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sonvel::dialogStartFolder(c.current, c.style), c.expected) << c.current;
  }
}

// 'Z' (0x5A) sorts before 'a' (0x61), and the byte 0xC3 after both. Compared as signed chars, 0xC3
// would be negative and come first.
TEST(BytewiseOrder, CapitalsBeforeSmallPrefixesFirstHighBytesLast) {
  std::vector<std::string> files = {"C:\\M\\apple.mp3",  "C:\\M\\Zebra.mp3",
                                    "C:\\M\\Mango.mp3",  "C:\\M\\\xC3\xA9t\xC3\xA9.mp3",
                                    "C:\\M\\Mango.mp3x", "C:\\M\\zz.mp3"};
  std::sort(files.begin(), files.end(), sonvel::bytewiseLess);
  EXPECT_EQ(files, (std::vector<std::string>{"C:\\M\\Mango.mp3", "C:\\M\\Mango.mp3x",
                                             "C:\\M\\Zebra.mp3", "C:\\M\\apple.mp3",
                                             "C:\\M\\zz.mp3", "C:\\M\\\xC3\xA9t\xC3\xA9.mp3"}));
}

}  // namespace
