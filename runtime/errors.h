// Run-time error records and the raise-to-handler mechanism.
//
// An error is raised to the installed handler at the point of failure, so that
// its answer (substitute, retry, default) takes effect there. A handler that
// reports an error ends the process and never returns.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>

#include "runtime/value.h"

namespace runtime {

struct ErrorRecord {
  int severity = 2;  // 0 ignorable, 1 warning, 2 error, 3 catastrophic
  int genCode = 0;   // 5 zero divisor, 21 open error, 40 append lock, 41 lock failure, ...
  std::optional<std::string> subsystem;
  std::optional<int> subCode;
  std::optional<std::string> description;
  std::string fileName;
  std::string operation;
  int osCode = 0;
  bool canSubstitute = false;
  bool canRetry = false;
  bool canDefault = false;
};

// Generic codes of the runtime's standard list that the handler tells apart.
inline constexpr int EG_ARG = 1;
inline constexpr int EG_BOUND = 2;
inline constexpr int EG_ZERODIV = 5;
inline constexpr int EG_NOFUNC = 13;
inline constexpr int EG_OPEN = 21;
inline constexpr int EG_APPENDLOCK = 40;
inline constexpr int EG_LOCK = 41;

enum class ErrorAnswer { Substitute, Retry, Default };

struct HandlerResult {
  ErrorAnswer answer = ErrorAnswer::Default;
  Value substitute;  // for ErrorAnswer::Substitute
};

using ErrorHandler = std::function<HandlerResult(const ErrorRecord&)>;

// Installs a handler and returns the one it replaces.
ErrorHandler setErrorHandler(ErrorHandler handler);

// Hands the record to the handler. Without a handler: a minimal report on
// standard error and the end of the process with exit code 1.
HandlerResult raiseError(const ErrorRecord& record,
                         std::source_location where = std::source_location::current());

// An error that no answer can mend (a name lookup without an entry, a bad
// argument): raised, and if the handler answers at all, the process ends.
[[noreturn]] void raiseFatal(const ErrorRecord& record,
                             std::source_location where = std::source_location::current());

// Framework errors (MSGTAVRIXERROR) are reported through this hook, which the
// error system installs. Without one: the message on standard error, exit 1.
using FrameworkErrorHandler = std::function<void(const std::string& message, bool terminate)>;
FrameworkErrorHandler setFrameworkErrorHandler(FrameworkErrorHandler handler);
[[noreturn]] void frameworkError(const std::string& message, bool terminate = true,
                                 std::source_location where = std::source_location::current());

// The network-error indicator: set when a sharing conflict was answered with
// the default, so the caller can tell a quiet failure from success.
void setNetworkError(bool value);
bool networkError();

// The exit status the process reports when it ends after an error (0 until then).
void setExitStatus(int status);
int exitStatus();

// The runtime's log of unrecoverable internal errors ("error.log").
void setInternalErrorLog(const std::string& path, const std::string& infoLine);
void logInternalError(const std::string& text);

}  // namespace runtime
