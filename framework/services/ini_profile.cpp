// Thin wrappers of the profile functions; each takes the file explicitly.
#include <optional>

#include "framework/services/ini.h"
#include "platform/platform.h"

namespace tvx {
namespace {
std::optional<std::string> textOrNone(const Value& v) {
  if (v.isText()) return v.text();
  return std::nullopt;
}

// A line break (or a "=" in a key, a "]" in a section name) would let the text
// write other entries of the file; the system's call would write it as it stands.
bool safeInOneLine(const Value& v, const char* alsoForbidden) {
  if (!v.isText()) return true;
  const std::string& t = v.text();
  return t.find_first_of("\r\n") == std::string::npos && t.find('\0') == std::string::npos &&
         t.find_first_of(alsoForbidden) == std::string::npos;
}
}  // namespace

std::string GETPRIVATEPROFILESTRING(const Value& section, const Value& key,
                                    const std::string& fallback, const std::string& fileName) {
  std::string text =
      platform::os().profileString(textOrNone(section), textOrNone(key), fallback, fileName);
  // Nothing read (or an empty value): the default as given, blanks and all.
  return text.empty() ? fallback : text;
}

bool WRITEPRIVATEPROFILESTRING(const Value& section, const Value& key, const Value& value,
                               const std::string& fileName) {
  // Without a section name the system call writes nothing and still succeeds.
  if (!section.isText()) return false;
  if (!safeInOneLine(section, "]") || !safeInOneLine(key, "=") || !safeInOneLine(value, "")) {
    return false;
  }
  return platform::os().writeProfileString(textOrNone(section), textOrNone(key), textOrNone(value),
                                           fileName);
}

bool DELINIENTRY(const Value& section, const Value& key, const std::string& fileName) {
  // Without a key name the call would remove the whole section.
  if (!section.isText() || !key.isText()) return false;
  return platform::os().writeProfileString(textOrNone(section), key.text(), std::nullopt, fileName);
}

bool DELINISECTION(const Value& section, const std::string& fileName) {
  if (!section.isText()) return false;
  return platform::os().writeProfileString(textOrNone(section), std::nullopt, std::string(),
                                           fileName);
}

std::string GETPRIVATEPROFILESECTIONNAMES(const std::string& fileName) {
  return platform::os().profileSectionNames(fileName);
}

std::string GETPRIVATEPROFILESECTION(const std::string& section, const std::string& fileName) {
  return platform::os().profileSection(section, fileName);
}

}  // namespace tvx
