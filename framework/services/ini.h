// The INI settings store and its value encoding.
#pragma once

#include <string>

#include "runtime/value.h"

namespace tvx {

using runtime::List;
using runtime::Value;

// The writes between _BEGININI and _ENDINI reach the file together, in one
// replacement of it at _ENDINI, so that a save is never found half done.
int BEGININI(const std::string& fileName);
Value GETINI(const Value& section, const Value& key, const Value& fallback, const Value& current);
bool SETINI(const Value& section, const Value& key, const Value& value);
bool DELINIENTRY(const Value& section, const Value& key);
bool DELINISECTION(const Value& section);
// How the end of an INI session saved the writes made since _BEGININI.
struct IniSaved {
  bool saved = true;   // also when nothing was written
  std::string file;    // the INI file that was active
  std::string reason;  // why not, in the system's words
};
IniSaved ENDINI();
List GETSECTIONNAMES(const std::string& fileName);
List GETSECTION(const std::string& section, const std::string& fileName);
List SPLIT(const std::string& text, const std::string& separator);

std::string XCHAR(const Value& value);
Value XVALUE(const std::string& text, char letter);
std::string ATOC(const List& list);
List CTOA(const std::string& text);

// The wrappers of the profile functions.
std::string GETPRIVATEPROFILESTRING(const Value& section, const Value& key,
                                    const std::string& fallback, const std::string& fileName);
bool WRITEPRIVATEPROFILESTRING(const Value& section, const Value& key, const Value& value,
                               const std::string& fileName);
bool DELINIENTRY(const Value& section, const Value& key, const std::string& fileName);
bool DELINISECTION(const Value& section, const std::string& fileName);
std::string GETPRIVATEPROFILESECTIONNAMES(const std::string& fileName);
std::string GETPRIVATEPROFILESECTION(const std::string& section, const std::string& fileName);

}  // namespace tvx
