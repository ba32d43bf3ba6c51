// Whole numbers as files store them, read from bytes the caller has checked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace desktop {

template <std::size_t N>
constexpr std::uint64_t bigEndian(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < N; ++i) v = (v << 8) | p[i];
  return v;
}

template <std::size_t N>
constexpr std::uint64_t littleEndian(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (std::size_t i = N; i > 0; --i) v = (v << 8) | p[i - 1];
  return v;
}

}  // namespace desktop
