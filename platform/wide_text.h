// How a text of the Windows build carries a character that the ANSI code page
// cannot hold (a file named 日本.wav on a Western system): as "?" followed by
// the four upper-case hex digits of its UTF-16 unit, "?65E5?672C.wav". Windows
// forbids "?" in file names, and the code pages never use its byte inside a
// character, so the form cannot be taken for a name's own text. The Windows
// backend writes it where the system hands over such a name and reads it back
// where a text goes to the system; the layers above only keep such a character
// whole when they cut a text. The other builds never meet it: their texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char kWideMark = '?';
inline constexpr std::size_t kWideEscapeBytes = 5;

// Whether a carried character begins at `at`.
bool isWideEscape(std::string_view text, std::size_t at);
bool hasWideEscape(std::string_view text);
std::string wideEscape(std::uint16_t unit);
std::uint16_t wideEscapeUnit(std::string_view text, std::size_t at);  // at an escape

// The length in bytes of the first `count` characters of an ANSI text, a
// carried character counting as one.
std::size_t ansiCharactersEnd(std::string_view text, std::size_t count);

}  // namespace platform
