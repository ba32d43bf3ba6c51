/*
 * Pins how numbers become text with a fixed count of decimals, and how a number is read from the
 * start of a text. Both tests run a table of cases and name the failing input.
 */
#include "runtime/numbers.h"

#include <gtest/gtest.h>

namespace {

// Rounding follows the decimal digits as written rather than the stored binary value. A negative
// value that rounds to zero loses its sign: -0.004 with two decimals gives "0.00".
TEST(Numbers, FixedTextRoundsHalfAwayFromZero) {
  struct Case {
    double d;
    int decimals;
    std::string text;
  };
  for (const Case& c :
       {Case{2.5, 0, "3"}, Case{-2.5, 0, "-3"}, Case{0.05, 1, "0.1"}, Case{1.0005, 3, "1.001"},
        Case{0.004, 2, "0.00"}, Case{-0.004, 2, "0.00"}, Case{123456.789, 2, "123456.79"},
        Case{0.5, 3, "0.500"},
        // As written: 2.675 is stored a hair below, 1.005 too.
        Case{2.675, 2, "2.68"}, Case{1.005, 2, "1.01"}, Case{-2.675, 2, "-2.68"},
        // Large values keep their digits; .25 and .75 are exact there.
        Case{10000000000000.5, 2, "10000000000000.50"},
        Case{1234567890123456.25, 2, "1234567890123456.25"},
        Case{1234567890123456.25, 1, "1234567890123456.3"},
        Case{-4503599627370495.5, 0, "-4503599627370496"},
        Case{99999999999999.995, 2, "100000000000000.00"}, Case{0.0000001, 2, "0.00"},
        Case{9.995, 2, "10.00"}, Case{1e-300, 2, "0.00"},
        Case{123456789012345678.0, 2, "123456789012345680.00"}}) {
    EXPECT_EQ(runtime::fixedText(c.d, c.decimals), c.text) << c.d << " to " << c.decimals;
  }
}

// A whole number stays whole even with a bare trailing point, while "12.0" becomes a fraction
// type. Leading blanks are skipped and reading stops at the next one, so "  3 4" gives 3. A plus
// sign is not accepted: "+5" gives 0.
TEST(Numbers, LeadingNumberKeepsWholeNumbersWhole) {
  struct Case {
    std::string text;
    runtime::Value value;
  };
  for (const Case& c :
       {Case{"12", 12}, Case{"12.", 12}, Case{"12.0", 12.0}, Case{"-", 0}, Case{".", 0},
        Case{"  3 4", 3}, Case{"+5", 0}, Case{"9223372036854775807", 9223372036854775807LL}}) {
    runtime::Value got = runtime::leadingNumber(c.text);
    // Compared on its own, so that 12 and 12.0 are told apart whatever equality says of them.
    EXPECT_EQ(got.kind(), c.value.kind()) << c.text;
    EXPECT_EQ(got, c.value) << c.text;
  }
}

}  // namespace
