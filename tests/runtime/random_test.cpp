/*
 * Checks the random source of a process: fractions lie in [0, 1) on a grid of 32768 values, the
 * same seed replays the same sequence, and a scripted draw answers only in the process where it
 * was set.
 */
#include "runtime/random.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/process.h"

namespace {

TEST(Random, FractionsStayBelowOneAndFollowTheSeed) {
  runtime::ProcessState process;
  runtime::ProcessScope scope(process);
  runtime::seedRandom(7);
  std::vector<double> first;
  for (int i = 0; i < 1000; ++i) {
    double r = runtime::nextRandomFraction();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    // The integer 0..32767 over 32767.001.
    double n = r * 32767.001;
    ASSERT_NEAR(n, std::round(n), 1e-6);
    first.push_back(r);
  }
  // The same seed must give exactly equal doubles, not merely close ones.
  runtime::seedRandom(7);
  for (double r : first) ASSERT_EQ(runtime::nextRandomFraction(), r);
}

TEST(Random, ScriptedDrawsAnswerPerProcess) {
  runtime::ProcessState process, other;
  runtime::ProcessScope scope(process);
  EXPECT_EQ(runtime::scriptedDraw(10), std::nullopt);
  // This script answers a bound of 3 and declines the rest; a declined draw looks the same as
  // having no script.
  runtime::setScriptedDraws([](std::int64_t bound) -> std::optional<std::int64_t> {
    if (bound == 3) return 2;
    return std::nullopt;
  });
  EXPECT_EQ(runtime::scriptedDraw(3), 2);
  EXPECT_EQ(runtime::scriptedDraw(4), std::nullopt);
  {
    runtime::ProcessScope elsewhere(other);
    EXPECT_EQ(runtime::scriptedDraw(3), std::nullopt);
  }
  runtime::setScriptedDraws(nullptr);
  EXPECT_EQ(runtime::scriptedDraw(3), std::nullopt);
}

}  // namespace
