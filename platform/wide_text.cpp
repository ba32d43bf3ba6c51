/*
 * Recognises, writes and reads the five-byte escapes; the search and the character count both rely
 * on isWideEscape, so an incomplete escape counts as ordinary text.
 */
#include "platform/wide_text.h"

namespace platform {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool isWideEscape(std::string_view text, std::size_t at) {
  if (at + kWideEscapeBytes > text.size() || text[at] != kWideMark) return false;
  for (std::size_t i = 1; i < kWideEscapeBytes; ++i) {
    if (hexValue(text[at + i]) < 0) return false;
  }
  return true;
}

bool hasWideEscape(std::string_view text) {
  for (std::size_t at = text.find(kWideMark); at != std::string_view::npos;
       at = text.find(kWideMark, at + 1)) {
    if (isWideEscape(text, at)) return true;
  }
  return false;
}

std::string wideEscape(std::uint16_t unit) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string escape(1, kWideMark);
  for (int shift = 12; shift >= 0; shift -= 4) escape += kDigits[(unit >> shift) & 0xF];
  return escape;
}

std::uint16_t wideEscapeUnit(std::string_view text, std::size_t at) {
  std::uint16_t unit = 0;
  for (std::size_t i = 1; i < kWideEscapeBytes; ++i) {
    // For "?65E5" the value grows 6, 101, 1630, 26085. Callers must have checked the escape, since
    // hexValue gives -1 for other characters.
    unit = static_cast<std::uint16_t>(unit * 16 + hexValue(text[at + i]));
  }
  return unit;
}

std::size_t ansiCharactersEnd(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t characters = 0; characters < count && at < text.size(); ++characters) {
    // With "?65E5a" and a count of 2, the steps are 5 and 1, giving 6.
    at += isWideEscape(text, at) ? kWideEscapeBytes : 1;
  }
  return at;
}

}  // namespace platform
