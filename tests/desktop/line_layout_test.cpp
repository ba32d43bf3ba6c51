// The about box's lines: even, and no lone word where the paragraph has more.
#include "platform/desktop/line_layout.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

int characters(const QString& line) { return static_cast<int>(line.size()); }

TEST(BoxLines, ParagraphsKeepTheirBreaksAndWrapWithoutALoneWord) {
  struct Case {
    const char* text;
    int maxWidth;
    QStringList lines;
  } cases[] = {
      {"Sonvel version 1.0\r\nCopyright (C) 2026 The Sonvel Authors",
       60,
       {"Sonvel version 1.0", "Copyright (C) 2026 The Sonvel Authors"}},
      // Greedy wrapping would leave "Authors" alone; even lines do not.
      {"Copyright (C) 2026 The Sonvel Authors", 30, {"Copyright (C) 2026", "The Sonvel Authors"}},
      // Two lines where greedy filling needs no more, and the last takes two words.
      {"one two three four five six seven eight nine ten",
       40,
       {"one two three four five", "six seven eight nine ten"}},
      {"aaaa bbbb cccc d", 14, {"aaaa bbbb", "cccc d"}},
      {"a\n\nb", 10, {"a", "", "b"}},
      // A word wider than the box stands alone: it cannot be helped.
      {"tiny enormousword x", 8, {"tiny", "enormousword", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(desktop::boxLines(QString::fromUtf8(c.text), characters, c.maxWidth), c.lines);
  }
}

}  // namespace
}  // namespace desktop_test
