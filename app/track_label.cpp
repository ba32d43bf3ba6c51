/*
 * Makes the texts a track is shown with: trackLabel joins the shortened file name and a length
 * such as lengthText gives, and menuCaption readies the result for a menu. Doubling "&" belongs
 * last; before the cut, the added signs would use up some of the 56 characters.
 */
#include "app/track_label.h"

#include <algorithm>

#include "framework/services/shell.h"
#include "platform/wide_text.h"

namespace sonvel {
namespace {

constexpr std::size_t kLabelCharacters = 56;

std::string trimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

bool continuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string CFILENOEXT(const std::string& path, platform::PathStyle style) {
  std::string name = trimBlanks(tvx::CFILENOPATH(path, style));
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  // Trimmed again because dropping the extension can bare a blank: "song .mp3" gives "song".
  return trimBlanks(name);
}

std::string CFILENOEXT(const std::string& path) { return CFILENOEXT(path, tvx::pathRules().style); }

std::string firstCharacters(std::string_view text, std::size_t count, bool utf8) {
  if (!utf8) return std::string(text.substr(0, platform::ansiCharactersEnd(text, count)));
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (continuationByte(static_cast<unsigned char>(text[i]))) continue;
    // The cut falls at the first byte of the next character, so the last one kept has all its
    // bytes. One character of C3 A9 61 is C3 A9.
    if (characters == count) return std::string(text.substr(0, i));
    ++characters;
  }
  return std::string(text);
}

std::string trackLabel(const std::string& path, const std::string& length,
                       platform::PathStyle style) {
  // The path style stands in for the encoding: POSIX texts are UTF-8, Windows texts ANSI.
  bool utf8 = style == platform::PathStyle::Posix;
  std::string base = firstCharacters(CFILENOEXT(path, style), kLabelCharacters, utf8);
  std::replace(base.begin(), base.end(), '_', ' ');
  return base + " (" + length + ")";
}

std::string trackLabel(const std::string& path, const std::string& length) {
  return trackLabel(path, length, tvx::pathRules().style);
}

std::string menuCaption(const std::string& text) {
  std::string caption;
  caption.reserve(text.size());
  for (char c : text) {
    caption += c;
    if (c == '&') caption += '&';
  }
  return caption;
}

std::string lengthText(std::int64_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  std::int64_t minutes = milliseconds / 60000;
  // Part seconds are dropped, not rounded: 185999 leaves 5999 after three minutes, giving 3'05.
  std::int64_t seconds = milliseconds % 60000 / 1000;
  std::string secondsText = std::to_string(seconds);
  if (secondsText.size() < 2) secondsText.insert(0, 1, '0');
  return std::to_string(minutes) + "'" + secondsText;
}

}  // namespace sonvel
