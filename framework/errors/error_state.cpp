/*
 * Keeps the error system's per-process state and makes the pieces of text that the reports share.
 */
#include "framework/errors/error_state.h"

#include "platform/platform.h"
#include "runtime/callchain.h"
#include "runtime/datetime.h"
#include "runtime/process.h"

namespace tvx::errors {

ErrorState& state() { return runtime::processLocal<ErrorState>(); }

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the source characters, so the ampersand of an inserted entity is not escaped
  // again: "<b" becomes "&lt;b", not "&amp;lt;b".
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string dateLine(const std::string& dateLabel) {
  // Read once, so that date and time cannot fall on different sides of midnight.
  const platform::LocalTime now = platform::os().localTime();
  return dateLabel + runtime::dateText(now) + "  " + "Time: " + runtime::timeText(now);
}

std::vector<std::string> callerLines() {
  std::vector<std::string> lines;
  for (const auto& frame : runtime::callChain()) {
    // The line break is part of the text because the reports join these lines directly into the
    // box text.
    lines.push_back("Called from " + frame.name + "(" + std::to_string(frame.line) + ")\r\n");
  }
  return lines;
}

}  // namespace tvx::errors
