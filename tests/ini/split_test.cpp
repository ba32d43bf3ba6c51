/*
 * Checks how SPLIT cuts a text into a list at a separator. Expected and actual lists are compared
 * as runtime values, so the order and the empty pieces count too.
 */
#include <gtest/gtest.h>

#include "framework/services/ini.h"

namespace {

struct SplitCase {
  std::string text;
  std::string separator;
  std::vector<std::string> pieces;
};

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesThePieces) {
  runtime::List expected(GetParam().pieces.begin(), GetParam().pieces.end());
  EXPECT_EQ(runtime::Value(tvx::SPLIT(GetParam().text, GetParam().separator)),
            runtime::Value(expected))
      << "text [" << GetParam().text << "]";
}

// An empty or blank text gives no pieces, but a separator at the end gives a last empty one: "a="
// becomes "a" and "". The NUL case needs its length of 4, or the text would end after x.
INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    testing::Values(SplitCase{"a=b=c", "=", {"a", "b", "c"}}, SplitCase{"a=b", "=", {"a", "b"}},
                    SplitCase{"abc", "=", {"abc"}}, SplitCase{"", "=", {}},
                    SplitCase{"   ", "=", {}}, SplitCase{"  a=b  ", "=", {"a", "b"}},
                    SplitCase{"a=", "=", {"a", ""}}, SplitCase{"a b", "", {"a", "b"}},
                    SplitCase{"a b", "  ", {"a", "b"}},
                    SplitCase{std::string("x\0y\0", 4), std::string(1, '\0'), {"x", "y", ""}},
                    // One character is skipped after each piece.
                    SplitCase{"1ab2ab3", "ab", {"1", "b2", "b3"}}));

}  // namespace
