/*
 * Tells addresses from paths and turns a file URL into the path it names. The URL is cut into host
 * and path while still escaped, and only then are the parts decoded, so an escaped "/", "?" or "#"
 * cannot move a cut. The path style decides the rest: a host or a drive letter has a meaning on
 * Windows only. A part that cannot be decoded gives none, not a partial path.
 */
#include "framework/services/file_urls.h"

#include <cctype>

#include "runtime/text.h"

namespace tvx {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() &&
         runtime::equalIgnoringAsciiCase(text.substr(0, start.size()), start);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must be there before they are read: "%4" at the end is refused, while "%20"
    // becomes 2 * 16 + 0 = 32, a blank.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// The drive must end the path or be followed by a slash, so "/C:x" holds no drive.
bool isDriveAt(std::string_view path, std::size_t at) {
  return path.size() >= at + 2 && std::isalpha(static_cast<unsigned char>(path[at])) &&
         (path[at + 1] == ':' || path[at + 1] == '|') &&
         (path.size() == at + 2 || path[at + 2] == '/');
}

}  // namespace

bool isAddress(std::string_view text) {
  if (startsWithNoCase(text, "file:")) return true;
  std::size_t at = 0;
  while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) ||
                              text[at] == '+' || text[at] == '-' || text[at] == '.')) {
    ++at;
  }
  return at >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) &&
         text.substr(at, 3) == "://";
}

std::optional<std::string> pathOfFileUrl(std::string_view url, platform::PathStyle style) {
  if (!startsWithNoCase(url, "file:")) return std::nullopt;
  std::string_view rest = url.substr(5);
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string host;
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    host = std::string(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (startsWithNoCase(host, "localhost") && host.size() == 9) host.clear();
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  auto path = unescaped(rest);
  if (!path) return std::nullopt;
  const bool windows = style == platform::PathStyle::Windows;
  if (!host.empty()) {
    if (!windows) return std::nullopt;  // a file of another machine
    auto server = unescaped(host);
    if (!server) return std::nullopt;
    return "//" + *server + *path;
  }
  if (windows && isDriveAt(*path, 1)) {
    std::string drive = path->substr(1);
    // Turns "c|/a.mp3" into "c:/a.mp3".
    drive[1] = ':';
    return drive;
  }
  return path;
}

}  // namespace tvx
