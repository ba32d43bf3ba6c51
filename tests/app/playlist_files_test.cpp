// Playlist files read into their entries, and the paths the entries name.
#include "app/playlist_files.h"

#include <gtest/gtest.h>

#include "app/list_building.h"
#include "platform/sim/sim_platform.h"

namespace {

using platform::PathStyle;
using sonvel::PlaylistKind;
using Entries = std::vector<std::string>;

// Outside Windows, bytes that are not valid UTF-8 are taken as Latin-1 and converted one by one,
// so C0 AF becomes C3 80 C2 AF. Pls entries are ordered by the value of their number, not by line
// or as text: File10, file2 and FILE1 give one, two, ten. Their keys match in either letter case,
// and Filex and File are passed over because no number follows.
TEST(PlaylistFiles, EntriesComeInTheirOrderWithoutCommentsOrBlanks) {
  struct Case {
    const char* what;
    std::string bytes;
    PlaylistKind kind;
    PathStyle style;
    Entries entries;
    // Tells how to read the entries: true for UTF-8, false when the bytes are left as they stood
    // for the code page.
    bool utf8;
  } cases[] = {
      {"m3u, CR LF, #EXTINF, blank lines, blanks around",
       "#EXTM3U\r\n#EXTINF:12,Artist - Title\r\n  a.mp3 \r\n\r\n#comment\r\nsub/b.mp3\r\n",
       PlaylistKind::M3u,
       PathStyle::Posix,
       {"a.mp3", "sub/b.mp3"},
       true},
      {"lone CRs end lines",
       "a.mp3\rb.mp3",
       PlaylistKind::M3u,
       PathStyle::Posix,
       {"a.mp3", "b.mp3"},
       true},
      {"m3u8 with a byte-order mark",
       "\xEF\xBB\xBF\xC3\xA9.mp3\n",
       PlaylistKind::M3u8,
       PathStyle::Posix,
       {"\xC3\xA9.mp3"},
       true},
      {"m3u in Latin-1 becomes UTF-8",
       "\xE9t\xE9.mp3\n",
       PlaylistKind::M3u,
       PathStyle::Posix,
       {"\xC3\xA9t\xC3\xA9.mp3"},
       true},
      {"an overlong form is no UTF-8",
       "\xC0\xAF.mp3",
       PlaylistKind::M3u,
       PathStyle::Posix,
       {"\xC3\x80\xC2\xAF.mp3"},
       true},
      {"m3u on Windows is the code page's",
       "\xE9t\xE9.mp3\r\n",
       PlaylistKind::M3u,
       PathStyle::Windows,
       {"\xE9t\xE9.mp3"},
       false},
      {"m3u8 on Windows is UTF-8",
       "\xC3\xA9.mp3",
       PlaylistKind::M3u8,
       PathStyle::Windows,
       {"\xC3\xA9.mp3"},
       true},
      {"pls by the number of FileN, the first of a number kept",
       "[playlist]\nFile10=ten.mp3\nfile2 = two.mp3\nTitle1=One\nFILE1=one.mp3\n"
       "File2=again.mp3\nLength1=-1\nNumberOfEntries=3\nFilex=no.mp3\nFile=no.mp3\n",
       PlaylistKind::Pls,
       PathStyle::Posix,
       {"one.mp3", "two.mp3", "ten.mp3"},
       true},
  };
  for (const Case& c : cases) {
    const sonvel::PlaylistEntries read = sonvel::playlistEntries(c.bytes, c.kind, c.style);
    EXPECT_EQ(read.entries, c.entries) << c.what;
    EXPECT_EQ(read.utf8, c.utf8) << c.what;
  }
}

// A relative entry is joined to the folder before its dots are resolved: ../music/./b.mp3 in
// /m/lists gives /m/music/b.mp3. On Windows slashes become backslashes, and a single leading
// backslash takes just the drive from the folder, so \Root\c.mp3 in D:\Music is D:\Root\c.mp3. An
// entry with its own drive or share ignores the folder.
TEST(PlaylistFiles, AnEntryNamesAPathAgainstThePlaylistsFolder) {
  sim::SimPlatform sim;
  platform::install(&sim);
  struct Case {
    const char* entry;
    const char* folder;
    PathStyle style;
    // Has no value when the entry names no local file, as with an http address; a file address is
    // decoded into a path, %20 becoming a blank.
    std::optional<std::string> path;
  } cases[] = {
      {"a.mp3", "/m/lists", PathStyle::Posix, "/m/lists/a.mp3"},
      {"../music/./b.mp3", "/m/lists", PathStyle::Posix, "/m/music/b.mp3"},
      {"/abs//c.mp3", "/m/lists", PathStyle::Posix, "/abs/c.mp3"},
      {"file:///m/with%20space.mp3", "/m/lists", PathStyle::Posix, "/m/with space.mp3"},
      {"http://example.org/a.mp3", "/m/lists", PathStyle::Posix, std::nullopt},
      {"sub\\a.mp3", "C:\\Music", PathStyle::Windows, "C:\\Music\\sub\\a.mp3"},
      {"../Other/b.mp3", "C:\\Music", PathStyle::Windows, "C:\\Other\\b.mp3"},
      {"\\Root\\c.mp3", "D:\\Music", PathStyle::Windows, "D:\\Root\\c.mp3"},
      {"E:\\d.mp3", "D:\\Music", PathStyle::Windows, "E:\\d.mp3"},
      {"\\\\server\\share\\e.mp3", "D:\\Music", PathStyle::Windows, "\\\\server\\share\\e.mp3"},
      {"file:///C:/Music/f.mp3", "D:\\Music", PathStyle::Windows, "C:\\Music\\f.mp3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sonvel::entryPath(c.entry, true, c.folder, c.style), c.path) << c.entry;
  }
  // The platform was installed by address, so it is taken out before sim leaves its scope.
  platform::install(nullptr);
}

TEST(PlaylistFiles, KindsByExtensionLetterCaseAside) {
  EXPECT_EQ(sonvel::playlistKindOf("/a/B.M3U", PathStyle::Posix), PlaylistKind::M3u);
  EXPECT_EQ(sonvel::playlistKindOf("/a/b.m3u8", PathStyle::Posix), PlaylistKind::M3u8);
  EXPECT_EQ(sonvel::playlistKindOf("C:\\a\\b.Pls", PathStyle::Windows), PlaylistKind::Pls);
  // The extension is that of the last part of the path; here .m3u belongs to a folder and b has
  // none.
  EXPECT_EQ(sonvel::playlistKindOf("/a.m3u/b", PathStyle::Posix), PlaylistKind::None);
  EXPECT_EQ(sonvel::playlistKindOf("/a/b.mp3", PathStyle::Posix), PlaylistKind::None);
}

TEST(ListProgress, CountsAreWrittenInGroupsOfThree) {
  // The caller chooses the ending, here an ellipsis in UTF-8 and below three dots, and it is
  // appended unchanged.
  EXPECT_EQ(sonvel::progressText(4000, 10000, "\xE2\x80\xA6"),
            "Adding 4 000 of 10 000 files\xE2\x80\xA6");
  // Groups are counted from the right and need a fourth digit to begin: 999 stays whole, 100000
  // becomes 100 000 and 1234567 becomes 1 234 567.
  EXPECT_EQ(sonvel::progressText(999, 100000, "..."), "Adding 999 of 100 000 files...");
  EXPECT_EQ(sonvel::progressText(1, 1234567, "..."), "Adding 1 of 1 234 567 files...");
}

}  // namespace
