// The log writers on their own: what each puts into the file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "error_fixture.h"
#include "framework/core/forms.h"
#include "framework/core/registry.h"
#include "framework/errors/error_system.h"
#include "tests/support/player_form.h"

namespace errortest {
namespace {

using HtmlLog = ErrorTest;

TEST_F(HtmlLog, WritersPutLinesRulesAndTheEnd) {
  const std::string path = (folder_ / "log.htm").string();
  int h = tvx::HTML_INI(path, "T&C");
  ASSERT_GT(h, 0);
  // Trailing blanks are cut only at the very end of the text. In the next call the blanks stand
  // before a line end, so they stay, and a text of blanks alone leaves just the <BR>.
  tvx::HTML_LINETEXT(h, "trailing blanks go   ");
  tvx::HTML_LINETEXT(h, "a line end stays  \r\n");
  tvx::HTML_LINETEXT(h, "   ");
  tvx::HTML_LINE(h);
  // Handles that are not above 0 are passed over.
  tvx::HTML_LINETEXT(0, "lost");
  tvx::HTML_LINETEXT(-1, "lost");
  tvx::HTML_END(h);
  // The handle is dead after HTML_END, so this text must not reach the file.
  tvx::HTML_LINETEXT(h, "after the end");
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string header = logHeader();
  const std::string title = "Brenmar Tavrix Errorlog File";
  // The header holds the title twice, in TITLE and in H1, and both must be escaped. The search
  // restarts from the front each time and ends because the replacement does not contain the title.
  for (auto at = header.find(title); at != std::string::npos; at = header.find(title)) {
    header.replace(at, title.size(), "T&amp;C");
  }
  EXPECT_EQ(text, header +
                      "trailing blanks go<BR>\r\n"
                      "a line end stays  \r\n<BR>\r\n"
                      "<BR>\r\n"
                      "<HR>\r\n"
                      "</BODY></HTML>");
}

TEST_F(HtmlLog, NothingIsOpenedWhileTheLogIsOff) {
  tvx::registry().ErrorLogEnabled = false;
  EXPECT_EQ(tvx::HTML_ERRORLOG(), -1);
  EXPECT_FALSE(std::filesystem::exists(logPath()));
}

// An existing file gets no second header: whatever it holds is kept and new lines follow it. The
// seeding stream sits in its own block so that it is flushed and closed before the log is opened.
TEST_F(HtmlLog, AnExistingLogIsOpenedAtItsEnd) {
  { std::ofstream(logPath(), std::ios::binary) << "old"; }
  int h = tvx::HTML_ERRORLOG();
  ASSERT_GT(h, 0);
  tvx::HTML_LINE(h);
  tvx::HTML_END(h);
  std::ifstream in(logPath(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "old<HR>\r\n</BODY></HTML>");
}

// A C++ exception thrown by a form's init action must not escape to the caller. It becomes a
// report like other errors: exit code 1, one box and a log entry, both with the exception's text.
TEST_F(HtmlLog, AnExceptionEscapingAnActionIsReported) {
  tvx::WindowDefinition d = testing_support::playerMainForm();
  d.notifyIconName = runtime::Value();
  d.notifyIconTooltip = runtime::Value();
  d.initAction = runtime::Action([]() -> runtime::Value { throw std::runtime_error("disk gone"); });
  auto code = run([&] {
    tvx::DEFINEWINDOW(d);
    tvx::ENDWINDOW();
    tvx::ACTIVATEWINDOW(runtime::List{"Form_1"}, true);
  });
  EXPECT_EQ(code, 1);
  ASSERT_EQ(sim_.messageBoxes().size(), 1u);
  EXPECT_NE(sim_.messageBoxes()[0].text.find("disk gone"), std::string::npos)
      << sim_.messageBoxes()[0].text;
  std::ifstream in(logPath(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("disk gone"), std::string::npos);
}

}  // namespace
}  // namespace errortest
