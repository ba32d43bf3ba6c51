// A short, stable stand-in for a long name (FNV-1a, 64 bits): the same in every
// build, so that two copies of the program find each other by it.
#pragma once

#include <cstdint>
#include <string>

namespace desktop {

inline std::uint64_t nameHash(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace desktop
