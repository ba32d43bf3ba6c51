/*
 * Carries errors to the handler installed for the current process, and ends the process when there
 * is none or when a fatal error's handler returns. Raising first stores the failing line in the
 * innermost frame, then calls the handler; giving up leads through endWithMinimalReport, which
 * prints, logs and exits. Handlers, flags and log settings share one ErrorState per process, so a
 * process switch exchanges them all.
 */
#include "runtime/errors.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/platform.h"
#include "runtime/callchain.h"
#include "runtime/process.h"

namespace runtime {
namespace {
struct ErrorState {
  ErrorHandler handler;
  FrameworkErrorHandler frameworkHandler;
  std::string internalLogPath;
  std::string internalInfoLine;
  bool networkError = false;
  int exitStatus = 0;
};

ErrorState& state() { return processLocal<ErrorState>(); }

// A file name takes precedence over the operation. Subsystem "DB", subCode 21, file "a.dbf" and
// osCode 32 give "Error DB/21: a.dbf (DOS Error 32)".
std::string minimalText(const ErrorRecord& r) {
  std::string text = r.severity > 1 ? "Error " : "Warning ";
  text += r.subsystem.value_or("???");
  text += r.subCode ? "/" + std::to_string(*r.subCode) : "/???";
  if (r.description) text += "  " + *r.description;
  if (!r.fileName.empty()) {
    text += ": " + r.fileName;
  } else if (!r.operation.empty()) {
    text += ": " + r.operation;
  }
  if (r.osCode != 0) text += " (DOS Error " + std::to_string(r.osCode) + ")";
  return text;
}

[[noreturn]] void endWithMinimalReport(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  logInternalError(text);
  platform::os().exitProcess(1);
  std::abort();  // a backend's exit never returns
}
}  // namespace

ErrorHandler setErrorHandler(ErrorHandler handler) {
  auto previous = std::move(state().handler);
  state().handler = std::move(handler);
  return previous;
}

HandlerResult raiseError(const ErrorRecord& record, std::source_location where) {
  // Set before the handler runs, so that a call chain it asks for shows the failing line.
  setCurrentLine(static_cast<int>(where.line()));
  // A copy: the handler may replace itself while it runs.
  ErrorHandler handler = state().handler;
  if (!handler) endWithMinimalReport(minimalText(record));
  return handler(record);
}

void raiseFatal(const ErrorRecord& record, std::source_location where) {
  // The answer is dropped: getting past this call means that the handler returned.
  raiseError(record, where);
  endWithMinimalReport("Unrecoverable error answered: " + minimalText(record));
}

FrameworkErrorHandler setFrameworkErrorHandler(FrameworkErrorHandler handler) {
  auto previous = std::move(state().frameworkHandler);
  state().frameworkHandler = std::move(handler);
  return previous;
}

void frameworkError(const std::string& message, bool terminate, std::source_location where) {
  setCurrentLine(static_cast<int>(where.line()));
  FrameworkErrorHandler handler = state().frameworkHandler;
  // The terminate flag is only passed on; if the handler returns, the process ends whatever its
  // value.
  if (handler) handler(message, terminate);
  endWithMinimalReport(message);
}

void setNetworkError(bool value) { state().networkError = value; }
bool networkError() { return state().networkError; }

void setExitStatus(int status) { state().exitStatus = status; }
int exitStatus() { return state().exitStatus; }

void setInternalErrorLog(const std::string& path, const std::string& infoLine) {
  state().internalLogPath = path;
  state().internalInfoLine = infoLine;
}

void logInternalError(const std::string& text) {
  const auto& s = state();
  if (s.internalLogPath.empty()) return;
  std::ofstream log(s.internalLogPath, std::ios::binary | std::ios::app);
  // A log that cannot be opened is skipped quietly, so endWithMinimalReport still reaches its
  // exit.
  if (!log) return;
  if (!s.internalInfoLine.empty()) log << s.internalInfoLine << '\n';
  log << text << "\n\n";
}

}  // namespace runtime
