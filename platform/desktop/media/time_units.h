// Lengths that files count in their own units (samples, time-scale ticks).
#pragma once

#include <cstdint>
#include <limits>

namespace desktop {

// `units` at `perSecond` a second, in milliseconds to the nearest; a count no
// file can hold (a lying header) gives the largest length, not an overflow.
constexpr std::int64_t msOfUnits(std::uint64_t units, std::uint64_t perSecond) {
  if (perSecond == 0) return 0;
  const unsigned __int128 ms =
      (static_cast<unsigned __int128>(units) * 1000 + perSecond / 2) / perSecond;
  constexpr auto kMost = std::numeric_limits<std::int64_t>::max();
  return ms > static_cast<unsigned __int128>(kMost) ? kMost : static_cast<std::int64_t>(ms);
}

}  // namespace desktop
