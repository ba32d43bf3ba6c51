// Shell and file-name services.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "runtime/value.h"

namespace tvx {

using runtime::Value;

std::uintptr_t GETINSTANCE();
std::string GETEXEFILENAME();
[[noreturn]] void EXITPROCESS(const Value& ignored = Value());
void SHELLABOUT(const std::string& appText, const std::string& otherText, platform::Icon icon);
std::intptr_t SHELLEXECUTE(const Value& window, const Value& operation, const Value& file,
                           const Value& parameters, const Value& folder, const Value& show);
std::string C_GETSPECIALFOLDER(int csidl);
bool SETCURRENTFOLDER(const std::string& path);
// GetShortPathName with a 260-character buffer; `out` is written only when given.
std::uint32_t GETSHORTPATHNAME(const std::string& path, std::string* out);
std::string GETSHORTPATHNAME(const std::string& path);  // _GETSHORTPATHNAME
std::string CFILEPATH(const std::string& path);
std::string CFILENOPATH(const std::string& path);
std::int64_t RANDOM(const Value& bound = Value());
runtime::List WINDOWSVERSION();
runtime::List WINVERSION();  // name, service pack, build, edition

// Path rules of the running build: the Windows style ("\", folder part upper-cased)
// or the POSIX style ("/", case kept).
struct PathRules {
  platform::PathStyle style;
  char separator() const { return style == platform::PathStyle::Windows ? '\\' : '/'; }
};
PathRules pathRules();  // of the installed platform
std::string CFILEPATH(const std::string& path, platform::PathStyle style);
std::string CFILENOPATH(const std::string& path, platform::PathStyle style);

}  // namespace tvx
