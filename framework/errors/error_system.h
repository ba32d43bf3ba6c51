// The error system: the default handler, the fatal framework error and the HTML error log.
#pragma once

#include <optional>
#include <source_location>
#include <string>

#include "runtime/errors.h"
#include "runtime/value.h"

namespace tvx {

void ERRORSYS();  // installs the handler, then starts the framework (INIT)
runtime::HandlerResult DEFERROR(const runtime::ErrorRecord& record);
std::string ERRORMESSAGE(const runtime::ErrorRecord& record);
[[noreturn]] void SHOWERROR(const std::string& fullText,
                            const std::optional<runtime::ErrorRecord>& record = std::nullopt);
bool LSHOWDETAILERROR(const runtime::Value& flag = runtime::Value());
void SETERRORLOGFILE(const std::string& path);
int HTML_ERRORLOG();
int HTML_INI(const std::string& path, const std::string& title);
void HTML_LINETEXT(int handle, const std::string& text);
void HTML_LINE(int handle);
void HTML_END(int handle);
// The line of the call is recorded as the current line of the calling routine.
[[noreturn]] void MSGTAVRIXERROR(const std::string& message,
                                 const runtime::Value& terminate = runtime::Value(),
                                 std::source_location where = std::source_location::current());
std::string TAVRIXVERSION();

}  // namespace tvx
