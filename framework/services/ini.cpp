// The INI store: one active INI file, typed values under section and key.
#include "framework/services/ini.h"

#include <cstdio>

#include "framework/core/boxes.h"
#include "framework/core/registry.h"
#include "framework/services/ini_encoding.h"
#include "framework/services/ini_files.h"
#include "framework/services/shell.h"
#include "platform/constants.h"
#include "platform/platform.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

void cantOpen(const std::string& fileName) {
  showBox(platform::os().activeWindow(), "Can`t open " + fileName, "Error", platform::MB_ICONSTOP);
}

}  // namespace

// Makes a file the active INI and starts holding its writes; GETINI and SETINI then work on that
// file until ENDINI. On failure it returns -1 before the registry is touched, so a file that was
// active before stays active.
int BEGININI(const std::string& fileName) {
  TVX_ROUTINE("_BEGININI");
  const char separator = pathRules().separator();
  std::string path = fileName;
  // Without a folder the profile functions would look in the system folder.
  if (path.find(separator) == std::string::npos) path = std::string(".") + separator + path;

  if (int code = ini::openOrCreate(path); code != 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%2d", code);
    showBox(platform::os().activeWindow(),
            std::string("Error opening a file INI. DOS ERROR: ") + digits, "Information",
            platform::MB_ICONINFORMATION);
    return -1;
  }
  registry().ActiveIniFile = path;
  // The writes until _ENDINI reach the file as one replacement.
  platform::os().holdProfileWrites(path);
  return 0;
}

// The stored text carries no type, so the letter of `current` picks how XVALUE reads it: with the
// letter L, "T" gives true. The fallback goes through XCHAR and back in the same way, so it too
// takes the type of `current`, not its own.
Value GETINI(const Value& section, const Value& key, const Value& fallback, const Value& current) {
  TVX_ROUTINE("_GETINI");
  std::string text;
  const std::string& file = registry().ActiveIniFile;
  if (!file.empty()) {
    std::string defaultText = fallback.isNil() ? std::string() : XCHAR(fallback);
    text = GETPRIVATEPROFILESTRING(section, key, defaultText, file);
  } else if (!fallback.isNil()) {
    text = XCHAR(fallback);
  }
  return XVALUE(text, current.letter());
}

bool SETINI(const Value& section, const Value& key, const Value& value) {
  TVX_ROUTINE("_SETINI");
  const std::string& file = registry().ActiveIniFile;
  if (file.empty()) return false;
  // Without a key name the write would remove the whole section.
  if (!key.isText()) return false;
  // A record whose length does not fit its field would read back as other values.
  if (value.isList() && !ini::fitsLengthFields(value.list())) return false;
  return WRITEPRIVATEPROFILESTRING(section, key, XCHAR(value), file);
}

bool DELINIENTRY(const Value& section, const Value& key) {
  TVX_ROUTINE("_DELINIENTRY");
  const std::string& file = registry().ActiveIniFile;
  if (file.empty()) return false;
  return DELINIENTRY(section, key, file);
}

bool DELINISECTION(const Value& section) {
  TVX_ROUTINE("_DELINISECTION");
  const std::string& file = registry().ActiveIniFile;
  if (file.empty()) return false;
  return DELINISECTION(section, file);
}

// The active name is taken before the save, so the session is over even when the save fails, and
// the caller still gets the file and the reason.
IniSaved ENDINI() {
  const std::string file = std::move(registry().ActiveIniFile);
  // A moved-from string may still hold text, and only an empty name tells GETINI and SETINI that
  // no file is active.
  registry().ActiveIniFile.clear();
  const platform::ProfileSave saved = platform::os().saveHeldProfile();
  return {saved.saved, file, saved.reason};
}

List GETSECTIONNAMES(const std::string& fileName) {
  TVX_ROUTINE("_GETSECTIONNAMES");
  if (!ini::fileExists(fileName)) {
    cantOpen(fileName);
    return {};
  }
  List pieces = SPLIT(GETPRIVATEPROFILESECTIONNAMES(fileName), std::string(1, '\0'));
  List names;
  // The last piece is never taken. Writing the bound as i + 1 keeps it right for an empty list,
  // where size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (!pieces[i].text().empty()) names.push_back(pieces[i]);
  }
  return names;
}

List GETSECTION(const std::string& section, const std::string& fileName) {
  TVX_ROUTINE("_GETSECTION");
  if (!ini::fileExists(fileName)) {
    cantOpen(fileName);
    return {};
  }
  List lines = SPLIT(GETPRIVATEPROFILESECTION(section, fileName), std::string(1, '\0'));
  List entries;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    List pair = SPLIT(lines[i].text(), "=");
    // A line that does not split into exactly two pieces is left out.
    if (pair.size() == 2) entries.push_back(List{pair[0], pair[1]});
  }
  return entries;
}

}  // namespace tvx
