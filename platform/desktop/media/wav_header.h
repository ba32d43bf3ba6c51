// The layout of a RIFF WAVE file, read from its chunks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

struct WavLayout {
  enum class Sample { Unsigned8, Signed16, Signed24, Signed32, Float32, Float64, Other };
  Sample sample = Sample::Other;
  std::uint16_t formatTag = 0;  // after resolving an extensible header
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;
  std::uint16_t blockAlign = 0;
  std::uint32_t byteRate = 0;
  std::uint32_t channelMask = 0;
  std::uint64_t dataOffset = 0;
  std::uint64_t dataSize = 0;  // cut to what the file holds
  std::optional<std::uint32_t> factSamples;

  bool isPcm() const { return sample != Sample::Other; }
};

std::optional<WavLayout> readWavLayout(const std::string& path);
// The playing time in milliseconds.
std::int64_t wavLengthMs(const WavLayout& layout);

}  // namespace desktop
