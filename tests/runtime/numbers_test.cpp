#include "runtime/numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(Numbers, FixedTextRoundsHalfAwayFromZero) {
  struct Case {
    double d;
    int decimals;
    std::string text;
  };
  for (const Case& c : {Case{2.5, 0, "3"}, Case{-2.5, 0, "-3"}, Case{0.05, 1, "0.1"},
                        Case{1.0005, 3, "1.001"}, Case{0.004, 2, "0.00"}, Case{-0.004, 2, "0.00"},
                        Case{123456.789, 2, "123456.79"}, Case{0.5, 3, "0.500"}}) {
    EXPECT_EQ(runtime::fixedText(c.d, c.decimals), c.text) << c.d << " to " << c.decimals;
  }
}

TEST(Numbers, LeadingNumberKeepsWholeNumbersWhole) {
  struct Case {
    std::string text;
    runtime::Value value;
  };
  for (const Case& c :
       {Case{"12", 12}, Case{"12.", 12}, Case{"12.0", 12.0}, Case{"-", 0}, Case{".", 0},
        Case{"  3 4", 3}, Case{"+5", 0}, Case{"9223372036854775807", 9223372036854775807LL}}) {
    runtime::Value got = runtime::leadingNumber(c.text);
    EXPECT_EQ(got.kind(), c.value.kind()) << c.text;
    EXPECT_EQ(got, c.value) << c.text;
  }
}

}  // namespace
