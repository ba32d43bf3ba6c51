/*
 * Checks how a tray tip is shortened to 127, one table row for each kind of text. In the rows with
 * the Posix style the text is UTF-8, and a character that would be split is dropped whole. In
 * those with the Windows style bytes are cut anywhere, except that "?" with four hex digits counts
 * as one character.
 */
#include "framework/tray/tray_tip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::PathStyle;

struct TipCase {
  const char* what;
  std::string tip;
  PathStyle style;
  std::string expected;
};

// Filler that puts the next character at a chosen place: after a(126), a two-byte character takes
// bytes 127 and 128 and so straddles the cut.
std::string a(std::size_t n) { return std::string(n, 'a'); }

const std::string kEuro = "\xE2\x82\xAC";      // 3 bytes
const std::string kEAcute = "\xC3\xA9";        // 2 bytes
const std::string kNote = "\xF0\x9F\x8E\xB5";  // 4 bytes

class FitTrayTip : public ::testing::TestWithParam<TipCase> {};

TEST_P(FitTrayTip, KeepsAtMost127BytesAndWholeCharacters) {
  const TipCase& c = GetParam();
  EXPECT_EQ(tvx::fitTrayTip(c.tip, c.style), c.expected) << c.what;
}

// The euro sign shows both sides of the limit: after 125 bytes it would end at 128 and is dropped,
// after 124 it ends at 127 and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTrayTip,
    ::testing::Values(
        TipCase{"empty", "", PathStyle::Posix, ""},
        TipCase{"exactly 127 is sent whole", a(127), PathStyle::Windows, a(127)},
        TipCase{"128 single bytes lose the last", a(128), PathStyle::Windows, a(127)},
        TipCase{"long text, first 127", a(300), PathStyle::Posix, a(127)},
        TipCase{"code page bytes are cut anywhere", a(126) + kEAcute, PathStyle::Windows,
                a(126) + kEAcute.substr(0, 1)},
        TipCase{"two-byte character across the cut", a(126) + kEAcute, PathStyle::Posix, a(126)},
        TipCase{"three-byte character across the cut", a(125) + kEuro, PathStyle::Posix, a(125)},
        TipCase{"four-byte character across the cut", a(124) + kNote + "b", PathStyle::Posix,
                a(124)},
        TipCase{"character ending at 127 stays", a(124) + kEuro + "tail", PathStyle::Posix,
                a(124) + kEuro},
        TipCase{"short UTF-8 text untouched", kEuro + kNote, PathStyle::Posix, kEuro + kNote},
        // "?65E5" carries a character outside the code page; such a tip goes to
        // the wide call and keeps 127 characters, never half of one.
        TipCase{"carried characters count as one", "?65E5?672C" + a(200), PathStyle::Windows,
                "?65E5?672C" + a(125)},
        TipCase{"a carried character across the cut goes whole", a(126) + "?65E5?672C",
                PathStyle::Windows, a(126) + "?65E5"},
        TipCase{"a question mark alone is a byte", "?" + a(200), PathStyle::Windows,
                "?" + a(126)}));

}  // namespace
