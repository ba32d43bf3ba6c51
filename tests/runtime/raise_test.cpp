/*
 * Checks that raiseError calls the installed handler and hands its answer back to the place of the
 * error, and that handler, network error flag and exit status are kept per process. ProcessScope
 * decides which process the calls work on.
 */
#include <gtest/gtest.h>

#include "runtime/callchain.h"
#include "runtime/errors.h"
#include "runtime/process.h"

namespace {

TEST(RaiseError, TheHandlerAnswersAtThePointOfFailure) {
  runtime::ProcessState process;
  runtime::ProcessScope scope(process);
  runtime::Frame frame("DIVIDE", 1);
  int calls = 0;
  runtime::setErrorHandler([&](const runtime::ErrorRecord& r) {
    ++calls;
    return runtime::HandlerResult{runtime::ErrorAnswer::Substitute, r.genCode * 10};
  });
  runtime::ErrorRecord record;
  record.genCode = runtime::EG_ZERODIV;
  // The line of the raiseError call, which must stay directly below. The record is given no line,
  // yet the frame must show this one afterwards.
  int line = __LINE__ + 1;
  auto result = runtime::raiseError(record);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(result.answer, runtime::ErrorAnswer::Substitute);
  // The handler multiplies the code by 10, so 50 shows that the record arrived with its genCode of
  // 5.
  EXPECT_EQ(result.substitute, runtime::Value(50));
  EXPECT_EQ(runtime::callChain().front().line, line);
}

TEST(RaiseError, HandlersAndIndicatorsBelongToTheirProcess) {
  runtime::ProcessState first, second;
  runtime::ProcessScope inFirst(first);
  runtime::setErrorHandler([](const runtime::ErrorRecord&) {
    return runtime::HandlerResult{runtime::ErrorAnswer::Retry, {}};
  });
  runtime::setNetworkError(true);
  runtime::setExitStatus(1);
  {
    runtime::ProcessScope inSecond(second);
    // setErrorHandler returns the handler it replaces; the second process had none.
    EXPECT_FALSE(runtime::setErrorHandler(nullptr));
    EXPECT_FALSE(runtime::networkError());
    EXPECT_EQ(runtime::exitStatus(), 0);
  }
  EXPECT_TRUE(runtime::networkError());
  EXPECT_EQ(runtime::exitStatus(), 1);
  // Takes the first process's handler out; it can still be called through the returned value.
  auto previous = runtime::setErrorHandler(nullptr);
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous({}).answer, runtime::ErrorAnswer::Retry);
}

}  // namespace
