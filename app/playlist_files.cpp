/*
 * Turns the raw bytes of a playlist into the names it lists, and a listed name into a path.
 * playlistEntries settles the encoding first, then gives the text to the reader for its kind; both
 * readers walk it through eachLine. The utf8 flag it returns belongs to its entries and has to go
 * with them into entryPath, which decides by it whether a name must be converted.
 */
#include "app/playlist_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "app/file_names.h"
#include "framework/services/file_urls.h"
#include "platform/portable/media_formats.h"
#include "runtime/text.h"

namespace sonvel {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Goes through the text one sequence at a time. The lead byte sets how many bytes must follow;
// 0x80 to 0xC1 and 0xF5 upwards cannot lead, so they fail. An empty text is valid.
bool validUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    std::size_t more = 0;
    // These bounds hold for the second byte only; later ones may be anything from 0x80 to 0xBF. ED
    // A0 80, for example, would be the surrogate U+D800 and fails because A0 is above 9F.
    unsigned low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid; this also keeps the reads below within
    // range.
    if (text.size() - i <= more) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += more + 1;
  }
  return true;
}

// Each Latin-1 byte is its own code point, so one from 0x80 up becomes two bytes: 0xE9 gives C3
// A9.
std::string latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The result is a view into the caller's text and lives no longer than that text does.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Lines end with CR LF, LF or CR.
template <class Each>
void eachLine(std::string_view text, Each each) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    each(text.substr(at, end - at));
    at = end;
    // Taking one CR and then one LF makes CR LF a single line end. Blank lines still reach the
    // callback, as empty views.
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  }
}

std::vector<std::string> m3uEntries(std::string_view text) {
  std::vector<std::string> entries;
  eachLine(text, [&](std::string_view line) {
    // Trimming comes before the "#" test, so an indented comment is dropped too.
    line = trimmed(line);
    if (!line.empty() && line[0] != '#') entries.emplace_back(line);
  });
  return entries;
}

// "File7=..." : 7, or none for any other line.
std::optional<std::uint64_t> plsNumber(std::string_view key) {
  // Five characters are the least: "file" and one digit.
  if (key.size() < 5 || !runtime::equalIgnoringAsciiCase(key.substr(0, 4), "file"))
    return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : key.substr(4)) {
    // The limit is tested before the next digit goes in, so n never exceeds 10'000'000'009 and
    // cannot overflow.
    if (c < '0' || c > '9' || n > 1'000'000'000) return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

std::vector<std::string> plsEntries(std::string_view text) {
  std::vector<std::pair<std::uint64_t, std::string>> numbered;
  eachLine(text, [&](std::string_view line) {
    // Only the first "=" splits the line; later ones stay part of the file name. Section headers
    // have none and drop out here.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const auto n = plsNumber(trimmed(line.substr(0, equals)));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (n && !value.empty()) numbered.emplace_back(*n, std::string(value));
  });
  // The sort must be stable: the loop below keeps the first of equal numbers, which has to be the
  // one that came first in the file. File2=b, File1=a, File2=c gives a, b.
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    // A number given twice keeps its first entry.
    if (i > 0 && numbered[i].first == numbered[i - 1].first) continue;
    entries.push_back(std::move(numbered[i].second));
  }
  return entries;
}

// Also true for "C:song.mp3", which has a drive but does not start at its root.
bool hasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

}  // namespace

PlaylistKind playlistKindOf(const std::string& path, platform::PathStyle style) {
  const std::string extension = portable::mediaExtension(path, style);
  if (extension == "m3u") return PlaylistKind::M3u;
  if (extension == "m3u8") return PlaylistKind::M3u8;
  if (extension == "pls") return PlaylistKind::Pls;
  return PlaylistKind::None;
}

PlaylistEntries playlistEntries(std::string_view bytes, PlaylistKind kind,
                                platform::PathStyle style) {
  PlaylistEntries result;
  std::string text;
  // A mark outranks both the kind and the platform. It is cut off, or it would become part of the
  // first entry.
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text = bytes.substr(kByteOrderMark.size());
  } else if (kind == PlaylistKind::M3u8) {
    text = bytes;
  } else if (style == platform::PathStyle::Windows) {
    text = bytes;
    result.utf8 = false;  // the code page the system's own programs write
  } else {
    // UTF-8 is tried first because Latin-1 text with accented letters rarely happens to be valid
    // UTF-8.
    text = validUtf8(bytes) ? std::string(bytes) : latin1ToUtf8(bytes);
  }
  result.entries = kind == PlaylistKind::Pls ? plsEntries(text) : m3uEntries(text);
  return result;
}

std::optional<std::string> entryPath(const std::string& entry, bool utf8,
                                     const std::string& playlistFolder, platform::PathStyle style) {
  auto& os = platform::os();
  std::string path;
  if (tvx::isAddress(entry)) {
    const auto decoded = tvx::pathOfFileUrl(entry, style);
    if (!decoded) return std::nullopt;
    // An address's escapes are UTF-8; raw bytes that are not stay as they are.
    path = os.fromUtf8(*decoded).value_or(*decoded);
  } else if (utf8) {
    auto native = os.fromUtf8(entry);
    if (!native) return std::nullopt;
    path = std::move(*native);
  } else {
    path = entry;
  }
  const bool windows = style == platform::PathStyle::Windows;
  const char separator = windows ? '\\' : '/';
  // A single leading separator means the root of a drive: "\music\a.mp3" listed in "D:\lists"
  // becomes "D:\music\a.mp3". Two separators start a network path and are left out here.
  if (windows && !path.empty() && (path[0] == '\\' || path[0] == '/') &&
      !(path.size() > 1 && (path[1] == '\\' || path[1] == '/')) && hasDrive(playlistFolder)) {
    // Only the drive letter and colon are taken from the folder, as the entry brings its own
    // separator.
    path = playlistFolder.substr(0, 2) + path;  // the root of the playlist's own drive
  } else if (!isAbsolutePath(path, style) && !(windows && hasDrive(path))) {
    path = playlistFolder + separator + path;
  }
  return normalisedPath(path, style);
}

}  // namespace sonvel
