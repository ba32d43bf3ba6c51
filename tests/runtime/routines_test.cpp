/*
 * Checks that routines are registered by name in the current process and found again in any letter
 * case, but not from another process.
 */
#include "runtime/routines.h"

#include <gtest/gtest.h>

#include "runtime/process.h"

namespace {

TEST(Routines, FoundWithoutRegardToCaseInTheirOwnProcess) {
  runtime::ProcessState process, other;
  runtime::ProcessScope scope(process);
  runtime::registerRoutine("MyEvents", [](const runtime::Args& args) {
    return runtime::Value(static_cast<int>(args.size()));
  });
  for (const char* name : {"MYEVENTS", "myevents", "MyEvents"}) {
    const runtime::Routine* r = runtime::findRoutine(name);
    ASSERT_NE(r, nullptr) << name;
    // The routine returns its argument count, which proves that the found entry is the registered
    // one.
    EXPECT_EQ((*r)({1, 2}), runtime::Value(2));
  }
  // The whole name has to match, so a missing last letter finds nothing.
  EXPECT_EQ(runtime::findRoutine("MYEVENT"), nullptr);
  EXPECT_EQ(runtime::findRoutine(""), nullptr);
  // Registering an empty function leaves the name unfound.
  runtime::registerRoutine("EMPTY", nullptr);
  EXPECT_EQ(runtime::findRoutine("empty"), nullptr);

  runtime::ProcessScope elsewhere(other);
  EXPECT_EQ(runtime::findRoutine("MYEVENTS"), nullptr);
}

}  // namespace
