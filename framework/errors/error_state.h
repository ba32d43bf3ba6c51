// The error system's own state, one per process.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// The log's date line parts: "mm/dd/yy" and "hh:mm:ss" of the platform's clock.
std::string logDate();
std::string logTime();

// One "Called from NAME(LINE)" line, ended by CR LF, per open frame, innermost first.
std::vector<std::string> callerLines();

}  // namespace tvx::errors
