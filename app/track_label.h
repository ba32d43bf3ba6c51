// How a track is shown: the file name without folder and extension, and its length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace sonvel {

// The file name of `path` without folder and last extension, blanks trimmed.
std::string CFILENOEXT(const std::string& path);
std::string CFILENOEXT(const std::string& path, platform::PathStyle style);

// The first `count` characters of `text`. UTF-8 texts (the POSIX builds) are cut
// between characters, never inside one; ANSI texts count bytes, a character
// carried for the wide calls (platform/wide_text.h) counting as one.
std::string firstCharacters(std::string_view text, std::size_t count, bool utf8);

// "Name (m'ss)": the name cut to 56 characters, underscores shown as blanks.
std::string trackLabel(const std::string& path, const std::string& length,
                       platform::PathStyle style);
std::string trackLabel(const std::string& path, const std::string& length);

// A text as a menu caption that shows it as it is: every "&" doubled, since a
// single one would mark the next letter as the access key and not be shown.
std::string menuCaption(const std::string& text);

// Milliseconds as whole minutes, "'" and two-digit seconds; unmeasurable (negative) is "0'00".
std::string lengthText(std::int64_t milliseconds);

}  // namespace sonvel
