// The path text helpers. The Windows style is the system's own rule (the folder
// part upper-cased, "\" and "/" both end a folder); the POSIX style keeps letter
// case, since a case-sensitive file system has no other safe form.

#include "framework/services/shell.h"
#include "runtime/text.h"

namespace tvx {
namespace {

bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The first `count` characters: bytes in the Windows code page, whole UTF-8
// characters on POSIX.
std::string firstCharacters(const std::string& text, std::size_t count, platform::PathStyle style) {
  if (style == platform::PathStyle::Windows) return text.substr(0, count);
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
    ++end;
    while (end < text.size() && isUtf8Continuation(static_cast<unsigned char>(text[end]))) ++end;
  }
  return text.substr(0, end);
}

}  // namespace

PathRules pathRules() { return PathRules{platform::os().pathStyle()}; }

std::string CFILEPATH(const std::string& path, platform::PathStyle style) {
  char separator = PathRules{style}.separator();
  auto last = path.rfind(separator);
  if (last == std::string::npos) return firstCharacters(path, 2, style);
  auto folder = path.substr(0, last);
  return style == platform::PathStyle::Windows ? runtime::upperAscii(folder) : folder;
}

std::string CFILENOPATH(const std::string& path, platform::PathStyle style) {
  if (style == platform::PathStyle::Posix) {
    // A backslash or a colon is an ordinary character of a POSIX file name.
    auto last = path.rfind('/');
    if (last != std::string::npos && last + 1 < path.size()) return path.substr(last + 1);
    return path;
  }
  auto last = path.find_last_of("\\/");
  if (last != std::string::npos && last + 1 < path.size()) return path.substr(last + 1);
  auto colon = path.find(':');
  if (colon != std::string::npos) return path.substr(colon + 1);
  return path;
}

std::string CFILEPATH(const std::string& path) { return CFILEPATH(path, pathRules().style); }

std::string CFILENOPATH(const std::string& path) { return CFILENOPATH(path, pathRules().style); }

}  // namespace tvx
