// The error system's own state, one per process.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace tvx::errors {

struct ErrorState {
  bool showDetail = true;   // the box of a run-time error shows the call chain too
  bool firstReport = true;  // cleared by the first report; later reports end at once
  std::map<int, std::FILE*> openLogs;
  int lastHandle = 0;
};

ErrorState& state();

// Texts that go into the log between its fixed tags.
std::string escapeHtml(const std::string& text);

// The log's date line: "mm/dd/yy" + "  Time: " + "hh:mm:ss" of one reading of
// the platform's clock, after `dateLabel`.
std::string dateLine(const std::string& dateLabel);

// One "Called from NAME(LINE)" line, ended by CR LF, per open frame, innermost first.
std::vector<std::string> callerLines();

// A box that could not be shown (the session ends), as an entry of the error log.
void logBox(const std::string& title, const std::string& text);

// The report of a framework error, after the line of the failure is recorded.
[[noreturn]] void reportFrameworkError(const std::string& message, const runtime::Value& terminate);

}  // namespace tvx::errors
