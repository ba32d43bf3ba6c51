// The default handler of run-time errors: four kinds are answered quietly where
// they arose, every other one is reported and ends the program.
#include "framework/errors/error_state.h"
#include "framework/errors/error_system.h"

namespace tvx {
namespace {

// The log entry is closed before SHOWERROR, because that call never returns and the release
// actions it runs may log errors of their own. Without a log the handle is -1 and the log calls do
// nothing, but SHOWERROR still gets the text.
[[noreturn]] void reportRuntimeError(const runtime::ErrorRecord& record) {
  int log = HTML_ERRORLOG();
  std::string message = ERRORMESSAGE(record);
  // Opens the paragraph that the next line closes; the tags stay outside escapeHtml so that they
  // work as markup.
  HTML_LINETEXT(log, errors::dateLine("<p class=\"updated\">Date: "));
  HTML_LINETEXT(log, errors::escapeHtml(message) + "</p>");
  std::string fullText = message + "\r\n\r\n";
  for (const auto& line : errors::callerLines()) {
    fullText += line;
    HTML_LINETEXT(log, errors::escapeHtml(line));
  }
  HTML_LINE(log);
  HTML_END(log);
  SHOWERROR(fullText, record);
}

}  // namespace

runtime::HandlerResult DEFERROR(const runtime::ErrorRecord& record) {
  using runtime::ErrorAnswer;
  if (record.genCode == runtime::EG_ZERODIV && record.canSubstitute) {
    return {ErrorAnswer::Substitute, 0};
  }
  if (record.genCode == runtime::EG_LOCK && record.canRetry) return {ErrorAnswer::Retry, {}};
  // Code 32 is the Windows sharing violation: the file is held open elsewhere.
  if (record.genCode == runtime::EG_OPEN && record.osCode == 32 && record.canDefault) {
    runtime::setNetworkError(true);
    return {ErrorAnswer::Default, {}};
  }
  if (record.genCode == runtime::EG_APPENDLOCK && record.canDefault) {
    runtime::setNetworkError(true);
    return {ErrorAnswer::Default, {}};
  }
  reportRuntimeError(record);
}

}  // namespace tvx
