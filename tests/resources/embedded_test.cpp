/*
 * Looks images up through resources::find by name, kind and size and compares the bytes it returns
 * with the matching file under kResources / "generated". The table of Lookup cases covers hits as
 * well as misses, and a second test pins the complete, ordered list of names for each kind. The
 * expected bytes are read from disk at run time, so the resources folder has to be present where
 * the tests run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "file_bytes.h"
#include "resources/resources.h"

namespace {

using resources::Kind;

struct Lookup {
  const char* name;
  Kind kind;
  int size;
  const char* file;  // nullptr: not found
};

class EmbeddedResources : public ::testing::TestWithParam<Lookup> {};

TEST_P(EmbeddedResources, FindTheCommittedBytes) {
  const auto& c = GetParam();
  auto found = resources::find(c.name, c.kind, c.size);
  // A miss ends here, before the null file name could reach the path expression below.
  if (!c.file) {
    EXPECT_FALSE(found) << c.name;
    return;
  }
  ASSERT_TRUE(found) << c.name;
  auto expected = readBytes(kResources / "generated" / c.file);
  // With both ends given, std::equal compares the lengths too, so a resource cut short fails.
  EXPECT_TRUE(std::equal(found->begin(), found->end(), expected.begin(), expected.end())) << c.file;
}

// Names match in either case: "pause" gives PAUSE.ico. A PNG asked for with size 0 is the 32 pixel
// one, while 20 and 22 find nothing rather than the nearest size. A name known under one kind is
// not found under another, as with MAIN as a bitmap.
INSTANTIATE_TEST_SUITE_P(
    ByNameAndKind, EmbeddedResources,
    ::testing::Values(
        Lookup{"MAIN", Kind::Icon, 0, "MAIN.ico"}, Lookup{"pause", Kind::Icon, 0, "PAUSE.ico"},
        Lookup{"Stop", Kind::Icon, 0, "STOP.ico"}, Lookup{"OPEN", Kind::Bitmap, 0, "OPEN.bmp"},
        Lookup{"mail", Kind::Bitmap, 0, "MAIL.bmp"}, Lookup{"MAIN", Kind::Png, 0, "MAIN-32.png"},
        Lookup{"MAIN", Kind::Png, 16, "MAIN-16.png"}, Lookup{"STOP", Kind::Png, 48, "STOP-48.png"},
        Lookup{"MAIN", Kind::Png, 24, "MAIN-24.png"}, Lookup{"open", Kind::Png, 16, "OPEN-16.png"},
        Lookup{"EXIT", Kind::Png, 32, "EXIT-32.png"}, Lookup{"OPEN", Kind::Png, 22, nullptr},
        Lookup{"MAIN", Kind::Png, 20, nullptr}, Lookup{"MAIN", Kind::Bitmap, 0, nullptr},
        Lookup{"OPEN", Kind::Icon, 0, nullptr}, Lookup{"PLAY", Kind::Icon, 0, nullptr},
        Lookup{"", Kind::Icon, 0, nullptr}));

TEST(EmbeddedNames, ListEveryImageOfAKind) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(resources::names(Kind::Icon), (V{"MAIN", "PAUSE", "STOP"}));
  EXPECT_EQ(resources::names(Kind::Bitmap), (V{"BACK", "EXIT", "INFO", "MAIL", "NEXT", "OPEN"}));
  EXPECT_EQ(resources::names(Kind::Png),
            (V{"BACK", "EXIT", "INFO", "MAIL", "MAIN", "NEXT", "OPEN", "PAUSE", "STOP"}));
}

}  // namespace
