// The fatal framework error: the framework's own checks end the program here.
#include "framework/errors/error_state.h"
#include "framework/errors/error_system.h"
#include "runtime/callchain.h"

namespace tvx {

void MSGTAVRIXERROR(const std::string& message, const runtime::Value& terminate,
                    std::source_location where) {
  runtime::setCurrentLine(static_cast<int>(where.line()));
  errors::reportFrameworkError(message, terminate);
}

void errors::reportFrameworkError(const std::string& message, const runtime::Value& terminate) {
  std::string text = message;
  // Only an explicit false leaves the suffix out; the program ends either way.
  if (!(terminate.isLogical() && !terminate.logical())) text += " Program terminated.";

  const std::string version = TAVRIXVERSION();
  std::string fullText = version + "\r\n" + text + "\r\n\r\n";
  int log = HTML_ERRORLOG();
  HTML_LINETEXT(log, errors::dateLine("Date:"));
  HTML_LINETEXT(log, "Error: " + errors::escapeHtml(version));
  HTML_LINETEXT(log, errors::escapeHtml(text));
  for (const auto& line : errors::callerLines()) {
    fullText += line;
    HTML_LINETEXT(log, errors::escapeHtml(line));
  }
  HTML_LINE(log);
  HTML_END(log);
  SHOWERROR(fullText);
}

}  // namespace tvx
