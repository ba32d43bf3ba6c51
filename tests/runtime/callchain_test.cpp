/*
 * Checks that opening and destroying Frame objects grows and shrinks the call chain, innermost
 * first, and that each ProcessState keeps its own chain. ProcessScope selects the process that
 * callChain and new frames refer to.
 */
#include "runtime/callchain.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/process.h"

namespace {

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const auto& f : runtime::callChain()) out.push_back(f.name + ":" + std::to_string(f.line));
  return out;
}

TEST(CallChain, InnermostFirstWithCurrentLines) {
  runtime::ProcessState process;
  runtime::ProcessScope scope(process);
  runtime::Frame outer("MAIN", 10);
  {
    runtime::Frame inner("PLAYFILES", 20);
    // Moves the innermost frame from 20 to 25; MAIN stays at 10.
    runtime::setCurrentLine(25);
    EXPECT_EQ(names(), (std::vector<std::string>{"PLAYFILES:25", "MAIN:10"}));
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"MAIN:10"}));
}

TEST(CallChain, EachProcessHasItsOwn) {
  runtime::ProcessState first, second;
  runtime::ProcessScope inFirst(first);
  runtime::Frame a("FIRST", 1);
  {
    runtime::ProcessScope inSecond(second);
    EXPECT_TRUE(runtime::callChain().empty());
    runtime::Frame b("SECOND", 2);
    {
      // A frame opened in one process closes there even if another is current then.
      runtime::ProcessScope back(first);
      // On the heap, so that it can be closed at a chosen moment, after the switch to the other
      // process. Closing it must leave SECOND in place and take NESTED off the first chain.
      auto nested = std::make_unique<runtime::Frame>("NESTED", 3);
      runtime::switchProcess(&second);
      nested.reset();
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"SECOND:2"}));
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"FIRST:1"}));
}

}  // namespace
