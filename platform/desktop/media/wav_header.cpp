/*
 * Finds the sample format and the place of the audio data in a RIFF WAVE file, and works out its
 * playing time. readWavLayout walks the chunks from byte 12 until it has both the format and the
 * data, and gives nothing if either is missing. sampleOf then sorts the format into a known sample
 * type or Other, and wavLengthMs relies on that result to choose between counting frames and its
 * fallbacks.
 */
#include "platform/desktop/media/wav_header.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace desktop {

namespace {
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

WavLayout::Sample sampleOf(std::uint16_t tag, std::uint16_t bits, std::uint16_t blockAlign,
                           std::uint16_t channels) {
  if (channels == 0 || blockAlign == 0) return WavLayout::Sample::Other;
  unsigned container = blockAlign / channels;  // bytes per sample as stored
  // Integer samples are sorted by their stored size and may use fewer bits than it holds: 24 bits
  // with a blockAlign of 8 and 2 channels are 4 bytes a sample, so Signed32.
  if (tag == kPcm) {
    if (container == 1 && bits <= 8) return WavLayout::Sample::Unsigned8;
    if (container == 2 && bits <= 16) return WavLayout::Sample::Signed16;
    if (container == 3 && bits <= 24) return WavLayout::Sample::Signed24;
    if (container == 4 && bits <= 32) return WavLayout::Sample::Signed32;
  } else if (tag == kFloat) {
    if (container == 4 && bits == 32) return WavLayout::Sample::Float32;
    if (container == 8 && bits == 64) return WavLayout::Sample::Float64;
  }
  return WavLayout::Sample::Other;
}
}  // namespace

std::optional<WavLayout> readWavLayout(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return std::nullopt;
  long fileSizeLong = std::ftell(f.get());
  // Also catches a failed ftell, which gives -1.
  if (fileSizeLong < 12) return std::nullopt;
  auto fileSize = static_cast<std::uint64_t>(fileSizeLong);
  std::rewind(f.get());
  unsigned char riff[12];
  if (std::fread(riff, 1, 12, f.get()) != 12) return std::nullopt;
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return std::nullopt;

  WavLayout layout;
  bool haveFormat = false, haveData = false;
  std::uint64_t pos = 12;
  while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
    unsigned char header[8];
    if (std::fseek(f.get(), static_cast<long>(pos), SEEK_SET) != 0) break;
    if (std::fread(header, 1, 8, f.get()) != 8) break;
    std::uint64_t size = le32(header + 4);
    std::uint64_t body = pos + 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      unsigned char fmt[40] = {};
      std::size_t want = size < sizeof fmt ? static_cast<std::size_t>(size) : sizeof fmt;
      if (want < 16 || std::fread(fmt, 1, want, f.get()) != want) return std::nullopt;
      layout.formatTag = le16(fmt);
      layout.channels = le16(fmt + 2);
      layout.rate = le32(fmt + 4);
      layout.byteRate = le32(fmt + 8);
      layout.blockAlign = le16(fmt + 12);
      layout.bits = le16(fmt + 14);
      // A shorter extensible chunk keeps the tag 0xFFFE, which sampleOf turns into Other.
      if (layout.formatTag == kExtensible && want >= 40) {
        layout.channelMask = le32(fmt + 20);
        layout.formatTag = le16(fmt + 24);  // the sub-format GUID starts with the tag
      }
      haveFormat = true;
    } else if (std::memcmp(header, "fact", 4) == 0 && size >= 4) {
      unsigned char fact[4];
      if (std::fread(fact, 1, 4, f.get()) == 4) layout.factSamples = le32(fact);
    } else if (std::memcmp(header, "data", 4) == 0) {
      layout.dataOffset = body;
      // A size of 0 or more than the file holds (a stream that was never
      // finished): the data runs to the end of the file.
      std::uint64_t available = fileSize - body;
      layout.dataSize = (size == 0 || size > available) ? available : size;
      haveData = true;
    }
    // The walk goes on by the declared size, not the cut one: a chunk of 5 bytes at 12 has its
    // body at 20 and the next header at 26. The sum is in 64 bits, so a size near 4 GB cannot wrap
    // back into the file.
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  // A rate of 0 is turned away because wavLengthMs divides by it; a blockAlign of 0 passes but
  // makes the sample Other, so it never becomes a divisor there.
  if (!haveFormat || !haveData || layout.channels == 0 || layout.rate == 0) return std::nullopt;
  layout.sample = sampleOf(layout.formatTag, layout.bits, layout.blockAlign, layout.channels);
  return layout;
}

std::int64_t wavLengthMs(const WavLayout& layout) {
  if (layout.isPcm()) {
    std::uint64_t frames = layout.dataSize / layout.blockAlign;
    // Adding half the divisor rounds to the nearest: 70 frames at 44100 a second are 1.59 ms and
    // give 2.
    return static_cast<std::int64_t>((frames * 1000 + layout.rate / 2) / layout.rate);
  }
  if (layout.factSamples && layout.rate)
    return static_cast<std::int64_t>((*layout.factSamples * 1000ull + layout.rate / 2) /
                                     layout.rate);
  // Without a sample count, the byte rate gives the length; with neither, it is 0.
  if (layout.byteRate)
    return static_cast<std::int64_t>((layout.dataSize * 1000 + layout.byteRate / 2) /
                                     layout.byteRate);
  return 0;
}

}  // namespace desktop
