#include "runtime/text.h"

#include <gtest/gtest.h>

namespace {

// Only A-Z fold: a byte of a UTF-8 or code-page letter ("\xE9" is é in
// Latin-1) stays what it is, and the neighbours of A-Z and a-z stay too.
TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  for (const Case& c :
       {Case{"Form_1", "FORM_1", "form_1"}, Case{"", "", ""}, Case{"@[`{09", "@[`{09", "@[`{09"},
        Case{"caf\xC3\xA9 \xE9", "CAF\xC3\xA9 \xE9", "caf\xC3\xA9 \xE9"}}) {
    EXPECT_EQ(runtime::upperAscii(std::string(c.text)), c.upper) << c.text;
    EXPECT_EQ(runtime::lowerAscii(std::string(c.text)), c.lower) << c.text;
  }

  EXPECT_TRUE(runtime::equalIgnoringAsciiCase("MyEvents", "MYEVENTS"));
  EXPECT_TRUE(runtime::equalIgnoringAsciiCase("", ""));
  EXPECT_FALSE(runtime::equalIgnoringAsciiCase("MyEvent", "MYEVENTS"));
  EXPECT_FALSE(runtime::equalIgnoringAsciiCase("\xE9", "\xC9"));
  EXPECT_FALSE(runtime::equalIgnoringAsciiCase("@", "`"));
}

}  // namespace
