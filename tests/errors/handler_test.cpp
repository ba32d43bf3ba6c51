// The default handler's quiet answers, the one-line message and the settings.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "error_fixture.h"
#include "framework/core/registry.h"
#include "framework/errors/error_system.h"

namespace errortest {
namespace {

enum class Outcome { Substitute0, Retry, DefaultNetwork, Reported };

// One error as the handler sees it: its codes, the answers the failing operation would accept, and
// the outcome expected. A quiet answer needs both a matching code and the matching permission.
struct RecoveryCase {
  const char* what;
  int genCode;
  int osCode;
  bool canSubstitute, canRetry, canDefault;
  Outcome outcome;
};

class Recovery : public ErrorTest, public testing::WithParamInterface<RecoveryCase> {};

// Starts from the argument error and overwrites the codes and permissions. A reported error ends
// the process inside run(), so `result` is never filled and the test must return before it looks
// at it.
TEST_P(Recovery, AnswersQuietlyOrReports) {
  const RecoveryCase& c = GetParam();
  runtime::ErrorRecord r = argumentError();
  r.genCode = c.genCode;
  r.osCode = c.osCode;
  r.canSubstitute = c.canSubstitute;
  r.canRetry = c.canRetry;
  r.canDefault = c.canDefault;
  runtime::HandlerResult result;
  auto code = run([&] { result = runtime::raiseError(r); });
  if (c.outcome == Outcome::Reported) {
    EXPECT_EQ(code, 1) << c.what;
    EXPECT_EQ(sim_.messageBoxes().size(), 1u) << c.what;
    return;
  }
  EXPECT_EQ(code, std::nullopt) << c.what;
  EXPECT_TRUE(sim_.messageBoxes().empty()) << c.what;
  EXPECT_FALSE(std::filesystem::exists(logPath())) << c.what;
  // The network flag separates the two quiet roads that need no value: it is set when an open or
  // append failure is answered with the default, and stays clear after a substitute or a retry.
  EXPECT_EQ(runtime::networkError(), c.outcome == Outcome::DefaultNetwork) << c.what;
  switch (c.outcome) {
    case Outcome::Substitute0:
      EXPECT_EQ(result.answer, runtime::ErrorAnswer::Substitute);
      EXPECT_EQ(result.substitute, runtime::Value(0));
      break;
    case Outcome::Retry:
      EXPECT_EQ(result.answer, runtime::ErrorAnswer::Retry);
      break;
    default:
      EXPECT_EQ(result.answer, runtime::ErrorAnswer::Default) << c.what;
  }
}

// Each quiet answer is paired with cases that miss one condition. Code 21 with system error 32 and
// canDefault gets the default, but with system error 2 it is reported although all three
// permissions are given. Code 41 looks at canRetry alone: with canSubstitute and canDefault set
// and canRetry clear it is still reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, Recovery,
    testing::Values(
        RecoveryCase{"zero divisor gives 0", 5, 0, true, false, false, Outcome::Substitute0},
        RecoveryCase{"zero divisor that takes no value", 5, 0, false, true, true,
                     Outcome::Reported},
        RecoveryCase{"lock failure retried", 41, 0, false, true, false, Outcome::Retry},
        RecoveryCase{"lock failure without retry", 41, 0, true, false, true, Outcome::Reported},
        RecoveryCase{"sharing violation on open", 21, 32, false, false, true,
                     Outcome::DefaultNetwork},
        RecoveryCase{"other open error", 21, 2, true, true, true, Outcome::Reported},
        RecoveryCase{"sharing violation without default", 21, 32, true, true, false,
                     Outcome::Reported},
        RecoveryCase{"append lock", 40, 0, false, false, true, Outcome::DefaultNetwork},
        RecoveryCase{"append lock without default", 40, 0, true, true, false, Outcome::Reported},
        RecoveryCase{"argument error", 1, 0, true, true, true, Outcome::Reported}));

struct MessageCase {
  runtime::ErrorRecord record;
  std::string text;
};

TEST(ErrorMessage, BuildsTheOneLineMessage) {
  auto rec = [](int severity, std::optional<std::string> subsystem, std::optional<int> subCode,
                std::optional<std::string> description, std::string file, std::string operation,
                int osCode) {
    runtime::ErrorRecord r;
    r.severity = severity;
    r.subsystem = std::move(subsystem);
    r.subCode = subCode;
    r.description = std::move(description);
    r.fileName = std::move(file);
    r.operation = std::move(operation);
    r.osCode = osCode;
    return r;
  };
  for (const MessageCase& c : {
           MessageCase{rec(2, "BASE", 1081, "Argument error", "", "+", 0),
                       "Error BASE/1081  Argument error: +"},
           MessageCase{rec(2, "DBFNTX", 1001, "Open error", "mru.ini", "FOPEN", 2),
                       "Error DBFNTX/1001  Open error: mru.ini (DOS Error 2)"},
           MessageCase{rec(1, std::nullopt, std::nullopt, std::nullopt, "", "", 0),
                       "Warning \?\?\?/\?\?\?"},
           MessageCase{rec(3, "TERM", 0, std::nullopt, "", "", 5), "Error TERM/0 (DOS Error 5)"},
           MessageCase{rec(0, "BASE", 2, "", "", "", 0), "Warning BASE/2  "},
       }) {
    EXPECT_EQ(tvx::ERRORMESSAGE(c.record), c.text);
  }
}

using ErrorSettings = ErrorTest;

TEST_F(ErrorSettings, DetailFlagChangesOnlyForALogicalValue) {
  struct Step {
    runtime::Value argument;
    bool returned;
  };
  // The call returns the setting as it was before the call, so a change shows one step later. The
  // flag starts true; "no" and 0 leave it alone; false returns true and clears it; 1 leaves it
  // clear; the final true returns false, and the last step sees true again.
  for (const Step& s : {Step{{}, true}, Step{"no", true}, Step{0, true}, Step{false, true},
                        Step{{}, false}, Step{1, false}, Step{true, false}, Step{{}, true}}) {
    EXPECT_EQ(tvx::LSHOWDETAILERROR(s.argument), s.returned) << runtime::describe(s.argument);
  }
}

TEST_F(ErrorSettings, LogFileDefaultsToTheProgramFolder) {
  EXPECT_EQ(tvx::registry().ErrorLogFile, logPath());
  tvx::SETERRORLOGFILE("/var/log/Other.htm");
  EXPECT_EQ(tvx::registry().ErrorLogFile, "/var/log/Other.htm");
  // An empty name does not switch the log off: it brings back the default path.
  tvx::SETERRORLOGFILE("");
  EXPECT_EQ(tvx::registry().ErrorLogFile, logPath());
}

TEST_F(ErrorSettings, VersionText) { EXPECT_EQ(tvx::TAVRIXVERSION(), kVersion); }

// Internal errors go to a plain text file apart from the HTML log: the version, the message and an
// empty line, with bare line feeds.
TEST_F(ErrorSettings, InternalErrorsGoToErrorLogInTheProgramFolder) {
  runtime::logInternalError("stack overflow");
  std::ifstream in(folder_ / "error.log", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, kVersion + "\nstack overflow\n\n");
}

}  // namespace
}  // namespace errortest
