/*
 * Turns a captured WAV file into samples and measures them. A test puts the text from wavSink into
 * a pipeline, lets it write the file, then reads that file back into a Sound for the measuring
 * functions. The sink asks for mono S16LE because the reader takes the data as consecutive 16-bit
 * samples of one channel.
 */
#include "tests/desktop/captured_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace desktop_test {

std::optional<Sound> readCapturedWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0) return std::nullopt;
  Sound s;
  std::size_t pos = 12;
  while (pos + 8 <= b.size()) {
    std::uint32_t size;
    std::memcpy(&size, b.data() + pos + 4, 4);
    if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) std::memcpy(&s.rate, b.data() + pos + 12, 4);
    if (std::memcmp(b.data() + pos, "data", 4) == 0) {
      std::size_t start = pos + 8;
      // A size of 0, or one past the end, marks an unfinished header, so the rest of the file
      // counts as sound.
      std::size_t n = (size == 0 || start + size > b.size()) ? b.size() - start : size;
      s.samples.resize(n / 2);
      std::memcpy(s.samples.data(), b.data() + start, s.samples.size() * 2);
      return s;
    }
    // Chunks start at even offsets: a size of 5 moves on by 8 + 5 + 1.
    pos += 8 + size + (size & 1);
  }
  return std::nullopt;
}

double toneFrequency(const Sound& s, double from, double to) {
  auto a = static_cast<std::size_t>(from * s.rate), z = static_cast<std::size_t>(to * s.rate);
  z = std::min(z, s.samples.size());
  int crossings = 0;
  for (std::size_t i = a + 1; i < z; ++i)
    if ((s.samples[i - 1] < 0) != (s.samples[i] < 0)) ++crossings;
  // A cycle crosses zero twice: 880 crossings in one second give 440 Hz.
  return z > a ? crossings / 2.0 / ((z - a) / static_cast<double>(s.rate)) : 0.0;
}

std::int64_t audibleMs(const Sound& s, int threshold) {
  std::size_t first = s.samples.size(), last = 0;
  for (std::size_t i = 0; i < s.samples.size(); ++i)
    if (std::abs(s.samples[i]) > threshold) {
      if (first == s.samples.size()) first = i;
      last = i;
    }
  if (first > last) return 0;
  return static_cast<std::int64_t>((last - first) * 1000 / s.rate);
}

std::size_t alignment(const Sound& heard, const Sound& made, std::size_t at, std::size_t search) {
  constexpr std::size_t kStretch = 2048;
  std::size_t best = 0;
  double bestError = -1;
  for (std::size_t shift = 0; shift <= search; ++shift) {
    // Later shifts need still more of `heard`, so the search ends here; 0 also comes back when no
    // shift fitted.
    if (at + kStretch > made.samples.size() || at + shift + kStretch > heard.samples.size()) break;
    double error = 0;
    for (std::size_t i = 0; i < kStretch; ++i) {
      double d = static_cast<double>(heard.samples[at + shift + i]) - made.samples[at + i];
      error += d * d;
    }
    if (bestError < 0 || error < bestError) {
      bestError = error;
      best = shift;
    }
  }
  return best;
}

std::string wavSink(const std::string& path, int rate) {
  return "audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels=1,rate=" +
         std::to_string(rate) + " ! wavenc ! filesink location=\"" + path + "\"";
}

}  // namespace desktop_test
