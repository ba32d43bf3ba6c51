// What a test sink wrote: a 16-bit mono WAV file, read even when its header was
// never finished.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop_test {

struct Sound {
  int rate = 0;
  std::vector<std::int16_t> samples;
  std::int64_t lengthMs() const { return rate ? samples.size() * 1000 / rate : 0; }
};

std::optional<Sound> readCapturedWav(const std::string& path);
// The frequency of a tone in [from, to) seconds, by zero crossings.
double toneFrequency(const Sound& s, double from, double to);
// The span between the first and the last sample above the threshold, in ms.
std::int64_t audibleMs(const Sound& s, int threshold = 300);

// Where `made` begins in `heard`: the shift, up to `search` samples, at which
// a stretch of `made` from sample `at` fits `heard` best (least squares).
std::size_t alignment(const Sound& heard, const Sound& made, std::size_t at, std::size_t search);

// The sink description that captures into `path` (faster than real time).
std::string wavSink(const std::string& path, int rate = 16000);

}  // namespace desktop_test
