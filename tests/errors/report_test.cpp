// Reports of run-time and framework errors: the log file byte for byte, the box,
// the release of the forms and the end of the process.
#include <gtest/gtest.h>

#include "error_fixture.h"
#include "framework/core/forms.h"
#include "framework/core/registry.h"
#include "framework/errors/error_system.h"
#include "platform/constants.h"
#include "runtime/callchain.h"
#include "tests/support/player_form.h"

namespace errortest {
namespace {

constexpr std::uint32_t kReportStyle = 0x40010;

// One caller as the log prints it: the line ends with CRLF before its <BR>, so calledFrom("MAIN",
// 10) gives "Called from MAIN(10)", CRLF, <BR>, CRLF.
std::string calledFrom(const std::string& name, int line) {
  return "Called from " + name + "(" + std::to_string(line) + ")\r\n<BR>\r\n";
}

using ErrorReport = ErrorTest;

// The player's hidden main form with a release action.
tvx::WindowDefinition mainForm(runtime::Action release) {
  tvx::WindowDefinition d = testing_support::playerMainForm();
  d.notifyIconName = runtime::Value();
  d.notifyIconTooltip = runtime::Value();
  d.releaseAction = std::move(release);
  return d;
}

// Defines and activates the form, then returns to the caller, which lets a test raise its error
// while the form is still there to be released.
void activateMain(runtime::Action release) {
  tvx::DEFINEWINDOW(mainForm(std::move(release)));
  tvx::ENDWINDOW();
  tvx::ACTIVATEWINDOW(runtime::List{"Form_1"}, true);
}

// Checks the whole file of a first report: header, rule, entry, callers from the innermost
// outwards, closing tags. The date and time come from the clock set by the fixture, 17 November
// 2010, 09:05:03.
TEST_F(ErrorReport, FirstRunTimeErrorCreatesTheLogWithHeaderRuleAndEntry) {
  runtime::Frame main("MAIN", 10);
  runtime::Frame action("PLAYFILES", 20);
  int line = 0;
  auto code = run([&] {
    // The failing call must stay on the line directly below this one, or the expected number is
    // off. The report shows that line for the innermost frame in place of the 20 given to it,
    // while MAIN keeps its 10.
    line = __LINE__ + 1;
    runtime::raiseError(argumentError());
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(logText(), logHeader() + "<HR>\r\n" +
                           "<p class=\"updated\">Date: 11/17/10  Time: 09:05:03<BR>\r\n"
                           "Error BASE/1081  Argument error: +</p><BR>\r\n" +
                           calledFrom("PLAYFILES", line) + calledFrom("MAIN", 10) +
                           "<HR>\r\n</BODY></HTML>");
}

// The second process finds the log there and adds to it after </BODY></HTML>, without a new header
// or an opening rule. A framework entry also looks different from a run-time one: no paragraph
// tag, no blank after "Date:", and the version on its "Error:" line.
TEST_F(ErrorReport, LaterReportsAppendAfterTheClosingTags) {
  run([] { runtime::raiseError(argumentError()); });
  const std::string first = logText();
  sim_.setLocalTime({2011, 1, 2, 23, 0, 59, 0});
  restart();
  run([] { tvx::MSGTAVRIXERROR("Window: Form_2 is not defined."); });
  EXPECT_EQ(logText(), first +
                           "Date:01/02/11  Time: 23:00:59<BR>\r\n"
                           "Error: " +
                           kVersion +
                           "<BR>\r\n"
                           "Window: Form_2 is not defined. Program terminated.<BR>\r\n"
                           "<HR>\r\n</BODY></HTML>");
}

// A nil `terminate` adds " Program terminated." to a framework message and false leaves it out.
// That changes the text alone: the process ends with code 1 in both cases. Run-time errors don't
// use the field.
struct BoxCase {
  const char* what;
  bool detail;
  bool framework;
  runtime::Value terminate;
  std::string text;
};

class ReportBox : public ErrorTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(ReportBox, ShowsTheTextTheDetailFlagAsksFor) {
  const BoxCase& c = GetParam();
  tvx::LSHOWDETAILERROR(c.detail);
  runtime::Frame frame("DEFINEPLAYER", 7);
  auto code = run([&] {
    if (c.framework) {
      tvx::MSGTAVRIXERROR("Control: Play_1 Of Form_1 Already defined.", c.terminate);
    } else {
      runtime::raiseError(argumentError());
    }
  });
  EXPECT_EQ(code, 1);
  auto boxes = sim_.messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Program Error");
  EXPECT_EQ(boxes[0].style, kReportStyle);
  // The line numbers vary with the code; compare up to the call chain's line.
  std::string text = boxes[0].text;
  auto called = text.find("Called from DEFINEPLAYER(");
  // Cuts the text at the first caller and puts "(n)" for its line, which also drops whatever
  // follows. A box without callers has no match and is compared whole, so a call chain that shows
  // up with the detail flag off still fails the test.
  if (called != std::string::npos) text = text.substr(0, called) + "Called from DEFINEPLAYER(n)";
  EXPECT_EQ(text, c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportBox,
    testing::Values(
        BoxCase{"run-time error, detail off: the one-line message",
                false,
                false,
                {},
                "Error BASE/1081  Argument error: +"},
        BoxCase{"run-time error, detail on: message, empty line, callers",
                true,
                false,
                {},
                "Error BASE/1081  Argument error: +\r\n\r\nCalled from DEFINEPLAYER(n)"},
        BoxCase{"framework error, detail off: the full text all the same",
                false,
                true,
                {},
                kVersion +
                    "\r\nControl: Play_1 Of Form_1 Already defined. Program terminated.\r\n\r\n" +
                    "Called from DEFINEPLAYER(n)"},
        BoxCase{"framework error, terminate flag false: no suffix", true, true, false,
                kVersion + "\r\nControl: Play_1 Of Form_1 Already defined.\r\n\r\n" +
                    "Called from DEFINEPLAYER(n)"}));

// The release action notes how many boxes have been shown when it runs. One box means the user was
// told first and the forms were released afterwards.
TEST_F(ErrorReport, TheBoxComesBeforeTheReleaseActionsThatStillRun) {
  std::vector<std::string> seen;
  auto code = run([&] {
    activateMain(runtime::Action([&] {
      seen.push_back("release after " + std::to_string(sim_.messageBoxes().size()) + " box");
    }));
    runtime::raiseError(argumentError());
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"release after 1 box"}));
}

// The first report releases the main form, whose release action raises a second error. That one is
// written to the log but shows no box and starts no further release, so the nested errors can't go
// round for ever.
TEST_F(ErrorReport, AReportDuringAReportIsLoggedAndEndsAtOnce) {
  auto code = run([&] {
    activateMain(runtime::Action([] {
      runtime::ErrorRecord r = argumentError();
      r.operation = "SAVEMRU";
      runtime::raiseError(r);
    }));
    runtime::raiseError(argumentError());
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(sim_.messageBoxes().size(), 1u);
  const std::string log = logText();
  EXPECT_NE(log.find("Argument error: +</p>"), std::string::npos);
  EXPECT_NE(log.find("Argument error: SAVEMRU</p>"), std::string::npos);
}

TEST_F(ErrorReport, WithTheLogOffNothingIsWrittenButTheProgramStillEnds) {
  tvx::registry().ErrorLogEnabled = false;
  EXPECT_EQ(run([] { runtime::raiseError(argumentError()); }), 1);
  EXPECT_EQ(sim_.messageBoxes().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(logPath()));
}

// The folder "missing" does not exist, so creating the log fails. That brings a box of its own
// before the report's box, and the exit code is still 1.
TEST_F(ErrorReport, ALogThatCannotBeCreatedIsSaidAndTheReportGoesOn) {
  const std::string path = (folder_ / "missing" / "ErrorLog.htm").string();
  tvx::SETERRORLOGFILE(path);
  EXPECT_EQ(run([] { runtime::raiseError(argumentError()); }), 1);
  auto boxes = sim_.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Can`t open errorlog file " + path);
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_EQ(boxes[0].style, platform::MB_ICONSTOP | platform::MB_TOPMOST);
  EXPECT_EQ(boxes[1].title, "Program Error");
}

// Here something already stands at the log's path, so the handler tries to open it instead of
// creating it. Unlike a failed creation, a failed opening shows no box of its own.
TEST_F(ErrorReport, ALogThatCannotBeOpenedIsPassedOverQuietly) {
  const auto path = folder_ / "ErrorLog.htm";
  std::filesystem::create_directory(path);  // there, but not a file one can write
  EXPECT_EQ(run([] { runtime::raiseError(argumentError()); }), 1);
  auto boxes = sim_.messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Program Error");
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// The file name carries every character that HTML needs escaped: < becomes &lt;, > becomes &gt;, a
// double quote &quot;, an apostrophe &#39; and & becomes &amp;. The box is plain text and must
// show the name unchanged.
TEST_F(ErrorReport, OutsideTextIsEscapedInTheLogAndShownAsItIsInTheBox) {
  // With the detail flag off the box holds the one-line message alone, so its text can be compared
  // whole.
  tvx::LSHOWDETAILERROR(false);
  runtime::ErrorRecord r = argumentError();
  r.genCode = runtime::EG_OPEN;
  r.fileName = "<img src=x onerror=\"alert('&')\">.mp3";
  r.osCode = 2;
  run([&] { runtime::raiseError(r); });
  EXPECT_NE(logText().find("Argument error: &lt;img src=x onerror=&quot;alert(&#39;&amp;&#39;)"
                           "&quot;&gt;.mp3 (DOS Error 2)</p><BR>\r\n"),
            std::string::npos);
  EXPECT_EQ(logText().find("<img"), std::string::npos);
  EXPECT_EQ(sim_.messageBoxes().at(0).text,
            "Error BASE/1081  Argument error: " + r.fileName + " (DOS Error 2)");
}

TEST_F(ErrorReport, FrameworkErrorsOfTheRuntimeTakeTheSameRoad) {
  runtime::Frame frame("GETPROPERTY", 1);
  int line = 0;
  auto code = run([&] {
    // The call below must stay on the next line; its number is expected in the box instead of the
    // 1 given to the frame.
    line = __LINE__ + 1;
    runtime::frameworkError("Window: X is not defined.", false);
  });
  EXPECT_EQ(code, 1);
  ASSERT_EQ(sim_.messageBoxes().size(), 1u);
  EXPECT_EQ(sim_.messageBoxes()[0].text,
            kVersion + "\r\nWindow: X is not defined.\r\n\r\nCalled from GETPROPERTY(" +
                std::to_string(line) + ")\r\n");
}

}  // namespace
}  // namespace errortest
