#include "platform/desktop/media/mp3_length.h"

#include <cstring>
#include <vector>

#include "platform/desktop/media/file_bytes.h"

namespace desktop {

namespace {
struct Frame {
  int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
  int layer = 0;
  int rate = 0;
  int samples = 0;
  std::size_t size = 0;
  bool mono = false;
};

constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

std::optional<Frame> frameAt(const std::uint8_t* p, std::size_t left) {
  if (left < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
  int versionBits = (p[1] >> 3) & 3;
  int layerBits = (p[1] >> 1) & 3;
  int bitrateIndex = p[2] >> 4;
  int rateIndex = (p[2] >> 2) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3)
    return std::nullopt;
  Frame f;
  f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  f.layer = 4 - layerBits;
  int table = f.version == 1 ? 0 : 1;
  int bitrate = kBitrates[table][f.layer - 1][bitrateIndex] * 1000;
  f.rate = kRates[f.version == 1 ? 0 : f.version == 2 ? 1 : 2][rateIndex];
  int padding = (p[2] >> 1) & 1;
  f.mono = ((p[3] >> 6) & 3) == 3;
  if (f.layer == 1) {
    f.samples = 384;
    f.size = static_cast<std::size_t>((12 * bitrate / f.rate + padding) * 4);
  } else if (f.layer == 2 || f.version == 1) {
    f.samples = 1152;
    f.size = static_cast<std::size_t>(144 * bitrate / f.rate + padding);
  } else {
    f.samples = 576;
    f.size = static_cast<std::size_t>(72 * bitrate / f.rate + padding);
  }
  if (f.size < 4) return std::nullopt;
  return f;
}

// A frame that a second frame follows: a stray sync pattern in a tag is not one.
std::optional<Frame> confirmedFrameAt(const std::uint8_t* p, std::size_t left) {
  auto f = frameAt(p, left);
  if (!f) return std::nullopt;
  if (f->size == left) return f;
  if (f->size > left) return std::nullopt;
  auto next = frameAt(p + f->size, left - f->size);
  if (!next || next->rate != f->rate || next->layer != f->layer) return std::nullopt;
  return f;
}

std::uint32_t be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

std::size_t skipId3v2(std::span<const std::uint8_t> b) {
  std::size_t pos = 0;
  while (pos + 10 <= b.size() && std::memcmp(b.data() + pos, "ID3", 3) == 0) {
    const std::uint8_t* h = b.data() + pos;
    std::size_t size = (static_cast<std::size_t>(h[6] & 0x7F) << 21) | ((h[7] & 0x7F) << 14) |
                       ((h[8] & 0x7F) << 7) | (h[9] & 0x7F);
    pos += 10 + size + ((h[5] & 0x10) ? 10 : 0);
  }
  return pos;
}

double msOf(std::uint64_t samples, int rate) { return samples * 1000.0 / rate; }
}  // namespace

std::optional<std::int64_t> mp3LengthMs(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  std::size_t pos = skipId3v2(bytes);
  std::optional<Frame> first;
  for (; pos + 4 <= n; ++pos)
    if ((first = confirmedFrameAt(p + pos, n - pos))) break;
  if (!first) return std::nullopt;

  // Xing/Info sits after the side information of the first frame.
  std::size_t side = first->version == 1 ? (first->mono ? 17 : 32) : (first->mono ? 9 : 17);
  std::size_t xing = pos + 4 + side;
  if (first->layer == 3 && xing + 16 <= n &&
      (std::memcmp(p + xing, "Xing", 4) == 0 || std::memcmp(p + xing, "Info", 4) == 0)) {
    std::uint32_t flags = be32(p + xing + 4);
    if (flags & 1) {
      std::uint64_t frames = be32(p + xing + 8);
      std::uint64_t samples = frames * first->samples;
      std::size_t offset =
          xing + 8 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
      // The LAME extension holds the encoder delay and padding, which a
      // gapless decoder leaves out.
      if (offset + 24 <= n && std::memcmp(p + offset, "LAME", 4) == 0) {
        const std::uint8_t* d = p + offset + 21;
        std::uint32_t delay = (d[0] << 4) | (d[1] >> 4);
        std::uint32_t padding = ((d[1] & 0x0F) << 8) | d[2];
        if (delay + padding < samples) samples -= delay + padding;
      }
      return static_cast<std::int64_t>(msOf(samples, first->rate) + 0.5);
    }
  }
  std::size_t vbri = pos + 4 + 32;
  if (vbri + 18 <= n && std::memcmp(p + vbri, "VBRI", 4) == 0) {
    std::uint64_t frames = be32(p + vbri + 14);
    return static_cast<std::int64_t>(msOf(frames * first->samples, first->rate) + 0.5);
  }

  // No table of contents: count the frames. Damage in between is skipped over
  // to the next pair of frames; tags at the end stop nothing but add nothing.
  std::uint64_t samples = 0;
  while (pos + 4 <= n) {
    auto f = frameAt(p + pos, n - pos);
    if (f && f->rate == first->rate && f->size <= n - pos) {
      samples += f->samples;
      pos += f->size;
      continue;
    }
    ++pos;
    while (pos + 4 <= n && !confirmedFrameAt(p + pos, n - pos)) ++pos;
  }
  return static_cast<std::int64_t>(msOf(samples, first->rate) + 0.5);
}

std::optional<std::int64_t> mp3FileLengthMs(const std::string& path) {
  auto bytes = readFileBytes(path);
  if (!bytes) return std::nullopt;
  return mp3LengthMs(*bytes);
}

}  // namespace desktop
