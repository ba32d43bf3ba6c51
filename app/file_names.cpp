/*
 * Works out which path a name stands for and what lies there. The text functions take the path
 * style as an argument and do not touch the disk: whether a file exists is asked through a
 * callback. Only the last two functions ask the platform, and they use the style of the running
 * system. Command-line names are joined to a folder first and normalised afterwards, so ".." in an
 * argument can climb out of that folder.
 */
#include "app/file_names.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "framework/services/shell.h"

namespace sonvel {
namespace {

// True for "C:music" as well as "C:\music"; callers that need the difference look at the third
// character. The cast is needed because isalpha is undefined for negative char values.
bool hasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

std::string joined(const std::string& folder, const std::string& name, char separator) {
  if (!folder.empty() && folder.back() == separator) return folder + name;
  return folder + separator + name;
}

bool isSeparator(char c, platform::PathStyle style) {
  return c == '/' || (style == platform::PathStyle::Windows && c == '\\');
}

// The part of an absolute path that ".." never leaves: "/", "C:\", "\" or "\\server\share\".
std::size_t rootLength(const std::string& path, platform::PathStyle style) {
  // Posix "/a" gives 1. On Windows "C:\a" gives 3, "C:a" gives 2 and "\\server\share\x" gives 15,
  // the separator after the share included.
  if (style == platform::PathStyle::Posix) return !path.empty() && path[0] == '/' ? 1 : 0;
  if (hasDrive(path)) return path.size() > 2 && isSeparator(path[2], style) ? 3 : 2;
  if (path.size() >= 2 && isSeparator(path[0], style) && isSeparator(path[1], style)) {
    std::size_t at = 2;
    // Two rounds, one for the server and one for the share; each also steps over the separator
    // behind it, if there is one.
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !isSeparator(path[at], style)) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  return !path.empty() && isSeparator(path[0], style) ? 1 : 0;
}

}  // namespace

// On Windows "\music" counts as absolute although it names no drive, while "C:music" does not.
bool isAbsolutePath(const std::string& path, platform::PathStyle style) {
  if (path.empty()) return false;
  if (style == platform::PathStyle::Posix) return path[0] == '/';
  return path[0] == '\\' || (hasDrive(path) && path.size() >= 3 && path[2] == '\\');
}

std::string normalisedPath(const std::string& path, platform::PathStyle style) {
  const bool windows = style == platform::PathStyle::Windows;
  // This comes before any rewriting, so such a path keeps even its separators as they were.
  if (windows && hasDrive(path) && (path.size() < 3 || !isSeparator(path[2], style))) return path;
  const char separator = tvx::PathRules{style}.separator();
  const std::size_t rootEnd = rootLength(path, style);
  // Built in place, one segment after another: a long list's names each cost
  // one string, not one per segment.
  std::string result;
  result.reserve(path.size());
  for (std::size_t i = 0; i < rootEnd; ++i) {
    result.push_back(isSeparator(path[i], style) ? separator : path[i]);
  }
  std::size_t kept = 0;  // segments in the result
  std::size_t ups = 0;   // of them, the ".." that lead a relative path above itself
  std::size_t at = rootEnd;
  // The bound includes path.size(), which lets a path that ends in a separator finish with an
  // empty segment; that one is dropped below.
  while (at <= path.size()) {
    std::size_t end = at;
    while (end < path.size() && !isSeparator(path[end], style)) ++end;
    const std::string_view segment(path.data() + at, end - at);
    if (segment == "..") {
      // Only an ordinary segment can be taken back. Leading ".." segments are counted in both
      // numbers, so "../.." keeps both of them.
      if (kept > ups) {
        // "/a/b/.." is cut at the last separator and leaves "/a". For the last remaining segment
        // the cut is at the root's end instead, since in "/a/.." the last separator is the root
        // itself and would be lost.
        result.resize(--kept == 0 ? rootEnd : result.rfind(separator));
      } else if (rootEnd == 0) {
        // Only a relative path gets here: "a/../../b" loses the "a", then keeps one ".." and ends
        // as "../b". With a root, the ".." is simply dropped.
        if (kept++ > 0) result.push_back(separator);
        result += segment;
        ++ups;
      }
    } else if (!segment.empty() && segment != ".") {
      if (kept++ > 0) result.push_back(separator);
      result += segment;
    }
    at = end + 1;
  }
  // A relative path whose segments cancel out, such as "a/..", becomes "." and not an empty
  // string.
  return result.empty() ? std::string(".") : result;
}

std::string commandLinePath(const std::string& argument, const std::string& programFolder,
                            const std::string& currentFolder, platform::PathStyle style,
                            const std::function<bool(const std::string&)>& exists) {
  char separator = tvx::PathRules{style}.separator();
  if (argument.find(separator) == std::string::npos) {
    std::string inProgramFolder = normalisedPath(joined(programFolder, argument, separator), style);
    if (exists(inProgramFolder)) return inProgramFolder;
    std::string here = normalisedPath(joined(currentFolder, argument, separator), style);
    // When neither folder has it, the answer is the path in the program folder, so the caller gets
    // a path whose file may not exist.
    return exists(here) ? here : inProgramFolder;
  }
  // A drive-relative Windows path (C:music\a.mp3) has no folder to be taken against.
  if (isAbsolutePath(argument, style) ||
      (style == platform::PathStyle::Windows && hasDrive(argument)))
    return normalisedPath(argument, style);
  return normalisedPath(joined(currentFolder, argument, separator), style);
}

std::string dialogStartFolder(const std::string& currentFolder, platform::PathStyle style) {
  if (style == platform::PathStyle::Posix || !hasDrive(currentFolder)) return currentFolder;
  std::string below = currentFolder.substr(2);
  // The backslashes after the drive go, because ":\" is put back below. For "C:\" nothing remains,
  // and the result is "C:\" again.
  std::size_t first = below.find_first_not_of('\\');
  below = first == std::string::npos ? std::string() : below.substr(first);
  std::string folder = currentFolder.substr(0, 1) + ":\\" + below;
  for (std::size_t at = folder.find("\\\\"); at != std::string::npos;
       at = folder.find("\\\\", at)) {
    // The next search starts at the same position, so a run of three backslashes shrinks to one as
    // well.
    folder.erase(at, 1);
  }
  return folder;
}

bool bytewiseLess(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  int order = std::memcmp(a.data(), b.data(), common);  // memcmp compares unsigned bytes
  // When one text begins the other, the shorter comes first: "ab" before "abc".
  return order != 0 ? order < 0 : a.size() < b.size();
}

PathKind pathKind(const std::string& path) {
  if (path.empty()) return PathKind::Missing;
  platform::PathStyle style = tvx::pathRules().style;
  std::string joinedPath;  // only a relative path needs another string
  if (!isAbsolutePath(path, style) && !(style == platform::PathStyle::Windows && hasDrive(path))) {
    joinedPath = joined(platform::os().currentFolder(), path, tvx::PathRules{style}.separator());
  }
  // An empty joinedPath means that nothing was joined: a joined path holds at least the separator
  // and the name. Absolute and drive-relative paths go to the platform as they are.
  const std::string& full = joinedPath.empty() ? path : joinedPath;
  switch (platform::os().fileKind(full)) {
    case platform::FileKind::None:
      return PathKind::Missing;
    case platform::FileKind::Folder:
      return PathKind::Folder;
    case platform::FileKind::File:
      return PathKind::File;
    case platform::FileKind::Other:
      break;
  }
  return PathKind::Other;
}

bool fileExists(const std::string& path) { return pathKind(path) == PathKind::File; }

}  // namespace sonvel
