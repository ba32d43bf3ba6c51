// RANDOM: a whole number from 1 to the bound, each equally likely.
#include <algorithm>
#include <cmath>

#include "framework/services/shell.h"
#include "runtime/random.h"

namespace tvx {
namespace {

constexpr std::int64_t kDefaultBound = 65535;
constexpr std::int64_t kOneDraw = 32768;  // values one draw of the generator tells apart

// The generator's integer 0..32767 behind a fraction.
std::int64_t drawInteger() {
  return static_cast<std::int64_t>(std::floor(runtime::nextRandomFraction() * 32767.001 + 0.5));
}

}  // namespace

std::int64_t RANDOM(const Value& bound) {
  std::int64_t n = bound.isNumber() ? bound.whole() : kDefaultBound;
  if (n < 1) n = 1;  // a bound below 1 leaves only 1
  // A scripted draw is taken even when there is no choice, so scripts stay in step.
  if (auto scripted = runtime::scriptedDraw(n)) return std::clamp<std::int64_t>(*scripted, 1, n);
  if (n == 1) return 1;
  if (n <= kOneDraw) {
    return static_cast<std::int64_t>(runtime::nextRandomFraction() * static_cast<double>(n)) + 1;
  }
  // One draw reaches only 32768 of the values; two draws together reach them all.
  const std::int64_t high = drawInteger();
  const std::int64_t low = drawInteger();
  double fraction =
      static_cast<double>(high * kOneDraw + low) / static_cast<double>(kOneDraw * kOneDraw);
  return static_cast<std::int64_t>(fraction * static_cast<double>(n)) + 1;
}

}  // namespace tvx
