/*
 * Converts between byte texts in the ANSI code page and UTF-16, with an escape standing for each
 * unit the code page cannot hold. Going to bytes, the whole text is tried first and split into
 * units only if something was lost. Going to wide, the stretches between escapes are converted and
 * the escaped units put back in place. Paths have one more step, the short file name, before
 * escapes are used.
 */
#include "platform/win32/text_codec.h"

#include <vector>

#include "platform/wide_text.h"
#include "platform/win32/system.h"

namespace win32 {
namespace {

// The wide text in the code page; `exact` tells whether every character had
// its own byte form (no best fit, no default character).
std::string ansiOf(std::wstring_view text, bool& exact) {
  exact = true;
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0,
                                        nullptr, &usedDefault);
  std::string ansi(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) {
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, ansi.data(), bytes,
                        nullptr, &usedDefault);
  }
  // A failed conversion gives 0 bytes and counts as inexact, so callers fall back instead of
  // taking the empty result.
  exact = bytes > 0 && !usedDefault;
  return ansi;
}

bool isSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

std::wstring wideFromAnsi(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), units);
  return wide;
}

// For "ab", an escape and "c", the loop converts "ab" when it meets the escape, appends the
// escaped unit and moves `run` past it; the final line converts "c". Converting whole runs keeps
// double-byte characters together.
std::wstring wideFromText(std::string_view text) {
  std::wstring wide;
  std::size_t run = 0;  // start of the bytes not yet converted
  for (std::size_t at = 0; at < text.size();) {
    if (!platform::isWideEscape(text, at)) {
      ++at;
      continue;
    }
    wide += wideFromAnsi(text.substr(run, at - run));
    wide += static_cast<wchar_t>(platform::wideEscapeUnit(text, at));
    at += platform::kWideEscapeBytes;
    run = at;
  }
  return wide + wideFromAnsi(text.substr(run));
}

std::string textFromWide(std::wstring_view text) {
  bool exact = true;
  std::string whole = ansiOf(text, exact);
  if (exact) return whole;
  std::string carried;
  for (wchar_t unit : text) {
    // Half of a surrogate pair is no character by itself, so it skips the code page, and a pair
    // becomes two escapes. `exact` then still holds an older result, which is why the surrogate
    // test is repeated below.
    std::string ansi =
        isSurrogate(unit) ? std::string() : ansiOf(std::wstring_view(&unit, 1), exact);
    carried +=
        !isSurrogate(unit) && exact ? ansi : platform::wideEscape(static_cast<std::uint16_t>(unit));
  }
  return carried;
}

std::optional<std::string> shortAnsiPath(const std::wstring& path) {
  const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> shortPath(needed, L'\0');
  const DWORD written = GetShortPathNameW(path.c_str(), shortPath.data(), needed);
  // `needed` counts the terminating zero and `written` does not: a 10-character path gives 11 and
  // then 10. A larger `written` means the path outgrew the buffer between the calls.
  if (written == 0 || written >= needed) return std::nullopt;
  bool exact = true;
  std::string ansi = ansiOf(std::wstring_view(shortPath.data(), written), exact);
  if (!exact) return std::nullopt;
  return ansi;
}

std::string pathFromWide(const std::wstring& path) {
  bool exact = true;
  std::string ansi = ansiOf(path, exact);
  if (exact) return ansi;
  if (auto shortPath = shortAnsiPath(path)) return *shortPath;
  return textFromWide(path);
}

}  // namespace win32
