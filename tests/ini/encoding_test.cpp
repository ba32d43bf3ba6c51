/*
 * Checks how values are turned into stored text and back. XCHAR writes one value and XVALUE reads
 * one, told by a kind letter what to expect. ATOC and CTOA do the same for whole lists, as records
 * of a letter, a length in four characters and the text, nested for lists within lists. The tables
 * pin each direction alone, including damaged input, and the round trip at the end joins the two.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/services/ini.h"

namespace {

using runtime::Date;
using runtime::List;
using runtime::Value;

struct EncodeCase {
  const char* what;
  Value value;
  std::string text;
};

class Encoding : public testing::TestWithParam<EncodeCase> {};

// A list's length counts everything after its own five-character header. For {"abc", 12, true} the
// records take 5+3, 5+2 and 5+1 characters, which makes 21. In the nested case the inner list
// holds two records of 6, so it says 12, and the outer one says 6+5+12 = 23. A length above 9999
// does not fit its field and is written as four stars, with the text still following in full.
TEST_P(Encoding, XcharGivesTheStoredText) {
  EXPECT_EQ(tvx::XCHAR(GetParam().value), GetParam().text) << GetParam().what;
}

Value action() {
  return Value(runtime::Action([] { return Value(); }));
}

// Decimals get two places, rounded half away from zero by their decimal value: 2.675 is stored in
// binary slightly below that, yet must give 2.68, and -0.125 gives -0.13 rather than the even
// -0.12. A result of zero loses its sign, and a whole-valued decimal such as 3.0 is written
// without places. Numbers that need more than 20 characters, and NaN, become 20 stars.
INSTANTIATE_TEST_SUITE_P(
    Values, Encoding,
    testing::Values(EncodeCase{"whole", 42, "42"}, EncodeCase{"negative whole", -7, "-7"},
                    EncodeCase{"decimal", 2.5, "2.50"}, EncodeCase{"a third", 1.0 / 3, "0.33"},
                    EncodeCase{"rounds half away", 2.675, "2.68"},
                    EncodeCase{"negative rounds half away", -0.125, "-0.13"},
                    EncodeCase{"tiny negative is no -0", -0.001, "0.00"},
                    EncodeCase{"whole-valued decimal", 3.0, "3"},
                    EncodeCase{"large decimal", 10000000000000.5, "10000000000000.50"},
                    EncodeCase{"19 characters", 1234567890123456.25, "1234567890123456.25"},
                    EncodeCase{"too wide for 20 characters", 1.5e25, std::string(20, '*')},
                    EncodeCase{"not a number", std::nan(""), std::string(20, '*')},
                    EncodeCase{"true", true, "T"}, EncodeCase{"false", false, "F"},
                    EncodeCase{"date", Date{2010, 3, 9}, "20100309"},
                    EncodeCase{"empty date", Date{}, "        "},
                    EncodeCase{"text", "a b ", "a b "}, EncodeCase{"no value", Value(), "NIL"},
                    EncodeCase{"action", action(), "{|| ... }"},
                    EncodeCase{"object", runtime::Object{"TPLAYER", nullptr}, "{TPLAYER}"},
                    EncodeCase{"empty list", List{}, "A   0"},
                    EncodeCase{"flat list", List{"abc", 12, true}, "A  21C   3abcN   212L   1T"},
                    EncodeCase{"nested list", List{"x", List{1, 2}},
                               "A  23C   1xA  12N   11N   12"},
                    EncodeCase{"nil, decimal, negative", List{Value(), 2.5, -7},
                               "A  24U   3NILN   42.50N   2-7"},
                    EncodeCase{"element longer than the field", List{std::string(10000, 'x')},
                               "A****C****" + std::string(10000, 'x')}));

struct DecodeCase {
  const char* what;
  std::string text;
  char letter;
  Value value;
};

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, XvalueGivesTheValue) {
  Value got = tvx::XVALUE(GetParam().text, GetParam().letter);
  // The kinds are compared on their own, so the check does not hang on how equality treats values
  // of different kinds.
  EXPECT_EQ(got.kind(), GetParam().value.kind()) << GetParam().what;
  EXPECT_EQ(got, GetParam().value) << GetParam().what << ": " << runtime::describe(got);
}

// Bad text gives a default of the asked kind, not a failure. Only an exact "T" is true. A number
// is read as far as it goes: "12abc" gives 12 and "abc" gives 0, and digits beyond 64 bits give a
// decimal. An impossible date gives the empty date: 1900 was no leap year, 2000 was. Letters
// without a readable value, 'B' among them, give nil.
INSTANTIATE_TEST_SUITE_P(
    Values, Decoding,
    testing::Values(
        DecodeCase{"text", "T", 'C', "T"}, DecodeCase{"long text", "x", 'M', "x"},
        DecodeCase{"logical T", "T", 'L', true}, DecodeCase{"logical t", "t", 'L', false},
        DecodeCase{"logical T with more", "TRUE", 'L', false}, DecodeCase{"whole", "42", 'N', 42},
        DecodeCase{"leading blanks", "  -7", 'N', -7}, DecodeCase{"decimal", "0.33", 'N', 0.33},
        DecodeCase{"point first", "-.5", 'N', -0.5},
        DecodeCase{"number then junk", "12abc", 'N', 12}, DecodeCase{"no number", "abc", 'N', 0},
        DecodeCase{"empty number", "", 'N', 0},
        DecodeCase{"digits beyond 64 bits", "123456789012345678901234", 'N', 1.2345678901234568e23},
        DecodeCase{"date", "20100309", 'D', Date{2010, 3, 9}},
        DecodeCase{"leap day", "20000229", 'D', Date{2000, 2, 29}},
        DecodeCase{"no leap day", "19000229", 'D', Date{}},
        DecodeCase{"month 13", "20101301", 'D', Date{}},
        DecodeCase{"short date", "2010030", 'D', Date{}},
        DecodeCase{"blank date", "        ", 'D', Date{}}, DecodeCase{"list", "A   0", 'A', List{}},
        DecodeCase{"no value", "NIL", 'U', Value()},
        DecodeCase{"action letter", "{|| ... }", 'B', Value()},
        DecodeCase{"unknown letter", "x", 'Z', Value()}));

struct ListCase {
  const char* what;
  std::string text;
  List list;
};

class ListDecoding : public testing::TestWithParam<ListCase> {};

TEST_P(ListDecoding, CtoaFollowsTheRecords) {
  Value got = tvx::CTOA(GetParam().text);
  EXPECT_EQ(got, Value(GetParam().list)) << GetParam().what << ": " << runtime::describe(got);
}

// A length that reaches past the end takes what is left: "N   21" asks for two characters, finds
// one and gives 1. An invalid letter or length ends the list it stands in, even when sound records
// follow. In the nested case the inner list claims 11 characters, 6 for "C   1a" and 5 for "Z
// 0"; the Z ends the inner list, and the outer one goes on behind those 11 and still reads "b".
INSTANTIATE_TEST_SUITE_P(
    Records, ListDecoding,
    testing::Values(ListCase{"flat", "A  21C   3abcN   212L   1T", {"abc", 12, true}},
                    ListCase{"nested", "A  23C   1xA  12N   11N   12", {"x", List{1, 2}}},
                    ListCase{
                        "nil and numbers", "A  24U   3NILN   42.50N   2-7", {Value(), 2.5, -7}},
                    ListCase{"outer length ignored", "A9999C   1x", {"x"}},
                    ListCase{"empty text", "", {}}, ListCase{"header only", "A   0", {}},
                    ListCase{"cut element", "A  21C   3abcN   21", {"abc", 1}},
                    ListCase{"cut header", "A  21C  ", {""}},
                    ListCase{"length too long", "A   9C  99ab", {"ab"}},
                    // An element that ATOC would never write ends its list.
                    ListCase{"negative length", "A  15C   1aC  -5xyzwvC   1q", {"a"}},
                    ListCase{"stars in the length field", "A****C   1aC****ab", {"a"}},
                    ListCase{"blank length field", "A   0C   1aC    C   1b", {"a"}},
                    ListCase{"digits then blanks", "A   0C   1aC1   bC   1c", {"a"}},
                    ListCase{"unknown letter", "A   0C   1aX   0X   0C   1b", {"a"}},
                    ListCase{"small letter", "A   0c   1a", {}},
                    ListCase{"an invalid element ends only the nested list",
                             "A   0A  11C   1aZ   0C   1b",
                             {List{"a"}, "b"}},
                    ListCase{"cut nested record", "A  10A   9C   1", {List{""}}}));

// Two losses are expected: a third comes back as the stored 0.33, and an action comes back as nil
// because its code is not stored.
TEST(ListRoundTrip, WrittenValuesComeBackWithTheirKinds) {
  List list{"abc",   12,      true,    Date{1999, 12, 31}, List{List{}, "deep", List{-3}},
            1.0 / 3, Value(), action()};
  List back = tvx::CTOA(tvx::ATOC(list));
  List expected{"abc", 12,      true,   Date{1999, 12, 31}, List{List{}, "deep", List{-3}},
                0.33,  Value(), Value()};
  EXPECT_EQ(Value(back), Value(expected)) << runtime::describe(back);
}

TEST(ListDecodingDepth, DeepNestingDecodesWithoutExhaustingTheStack) {
  // Every level claims the rest of the text.
  std::string text;
  // 200000 headers of five characters each make a text of a million characters.
  for (int i = 0; i < 200000; ++i) text += "A9999";
  List got = tvx::CTOA(text);
  std::size_t depth = 0;
  const List* level = &got;
  // Goes down through the first element of each level until a list is empty. This is a loop, not a
  // recursion, so the check itself uses no stack per level. The test asks for more than 100
  // levels, not for an exact depth.
  while (!level->empty()) {
    ASSERT_TRUE(level->front().isList());
    level = &level->front().list();
    ++depth;
  }
  EXPECT_GT(depth, 100u);
}

}  // namespace
