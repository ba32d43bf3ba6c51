// A list looked at ahead answers as the files themselves do, once per entry,
// and only until the program is back in its loop.
#include "platform/desktop/files_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/desktop/media/media_length.h"
#include "tests/desktop/media_files.h"

namespace desktop_test {
namespace {

TEST(FilesAhead, AnswersAsTheFilesDoOncePerEntryUntilReleased) {
  if (!haveTool("sox") || !haveTool("lame") || !haveTool("ffmpeg"))
    GTEST_SKIP() << "sox, lame and ffmpeg make the test media";
  namespace fs = std::filesystem;
  const std::string f = mediaFolder();
  std::vector<std::string> made;
  for (const MediaCase& c : mediaCases(f)) made.push_back(f + "/" + c.name);
  // A list long enough to be looked at ahead: every case twice, a folder, a
  // missing file, and a file that gives no length.
  std::vector<std::string> list;
  while (list.size() < 200) list.insert(list.end(), made.begin(), made.end());
  std::ofstream(f + "/noise.mp3") << "no audio";
  list.insert(list.end(), {f, f + "/missing.mp3", f + "/noise.mp3"});

  desktop::FilesAhead ahead;
  // In list order; from the end, where the program's thread gets to entries
  // before the threads ahead do and reads them itself; and on a list looked at
  // again after its threads were stopped part way.
  enum Order { InOrder, FromTheEnd, AfterAStop };
  for (Order order : {InOrder, FromTheEnd, AfterAStop}) {
    const bool fromTheEnd = order == FromTheEnd;
    SCOPED_TRACE(order == InOrder ? "in order" : fromTheEnd ? "from the end" : "after a stop");
    ahead.release();
    ahead.lookAt(list, true);
    if (order == AfterAStop) {
      ahead.release();
      ahead.lookAt(list, true);
    }
    std::vector<std::string> asked = list;
    if (fromTheEnd) std::reverse(asked.begin(), asked.end());
    for (const std::string& path : asked) {
      SCOPED_TRACE(path);
      const platform::FileKind kind = fs::is_directory(path)      ? platform::FileKind::Folder
                                      : fs::is_regular_file(path) ? platform::FileKind::File
                                                                  : platform::FileKind::None;
      EXPECT_EQ(ahead.kindOf(path), kind);
      if (kind != platform::FileKind::File) continue;
      // What it found, or nothing where only GStreamer can tell (the caller asks it).
      EXPECT_EQ(ahead.takeLength(path), desktop::headerLengthMs(path));
    }
  }
  // Every entry's length was taken: a file measured again is read again.
  EXPECT_EQ(ahead.takeLength(made.front()), std::nullopt);
  EXPECT_EQ(ahead.kindOf(f + "/not-in-the-list.mp3"), std::nullopt);
  ahead.release();
  EXPECT_EQ(ahead.kindOf(made.front()), std::nullopt);
}

}  // namespace
}  // namespace desktop_test
