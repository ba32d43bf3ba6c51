#include "platform/desktop/media/mp3_length.h"

#include <algorithm>
#include <cstring>

#include "platform/desktop/media/id3v2_tags.h"

namespace desktop {

namespace {
struct Frame {
  int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
  int layer = 0;
  int rate = 0;
  int bitrate = 0;  // bits a second
  int samples = 0;
  std::size_t size = 0;
  bool mono = false;
};

// Frames of one stream at one bitrate: a constant-bitrate stream's frames.
bool sameStream(const Frame& a, const Frame& b) {
  return a.version == b.version && a.layer == b.layer && a.rate == b.rate && a.bitrate == b.bitrate;
}

constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// The first frame is looked for this far into the audio; frames stop once this
// much follows the last one without another (a damaged middle is far shorter).
constexpr std::uint64_t kSyncSearch = 1 << 20;

std::optional<Frame> frameAt(ByteWindow& b, std::uint64_t pos) {
  auto h = b.at(pos, 4);
  if (h.size() < 4 || h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return std::nullopt;
  int versionBits = (h[1] >> 3) & 3;
  int layerBits = (h[1] >> 1) & 3;
  int bitrateIndex = h[2] >> 4;
  int rateIndex = (h[2] >> 2) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3)
    return std::nullopt;
  Frame f;
  f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  f.layer = 4 - layerBits;
  int table = f.version == 1 ? 0 : 1;
  int bitrate = kBitrates[table][f.layer - 1][bitrateIndex] * 1000;
  f.bitrate = bitrate;
  f.rate = kRates[f.version == 1 ? 0 : f.version == 2 ? 1 : 2][rateIndex];
  int padding = (h[2] >> 1) & 1;
  f.mono = ((h[3] >> 6) & 3) == 3;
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
std::optional<Frame> confirmedFrameAt(ByteWindow& b, std::uint64_t pos) {
  auto f = frameAt(b, pos);
  if (!f) return std::nullopt;
  std::uint64_t left = b.size() - pos;
  if (f->size == left) return f;
  if (f->size > left) return std::nullopt;
  auto next = frameAt(b, pos + f->size);
  if (!next || next->rate != f->rate || next->layer != f->layer) return std::nullopt;
  return f;
}

std::uint32_t be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

double msOf(std::uint64_t samples, int rate) { return samples * 1000.0 / rate; }

// What a header of contents says: the frames of the stream, its bytes when it
// tells them (from its own frame on), and the LAME delay and padding.
struct Contents {
  std::uint64_t frames = 0;
  std::optional<std::uint64_t> bytes;
  std::uint32_t delay = 0, padding = 0;
};

std::optional<Contents> contentsAt(ByteWindow& b, std::uint64_t pos, const Frame& first) {
  auto head = b.at(pos, 256);
  const std::uint8_t* p = head.data();
  std::size_t n = head.size();
  // Xing/Info sits after the side information of the first frame.
  std::size_t side = first.version == 1 ? (first.mono ? 17 : 32) : (first.mono ? 9 : 17);
  std::size_t xing = 4 + side;
  if (first.layer == 3 && xing + 16 <= n &&
      (std::memcmp(p + xing, "Xing", 4) == 0 || std::memcmp(p + xing, "Info", 4) == 0)) {
    std::uint32_t flags = be32(p + xing + 4);
    if (flags & 1) {
      Contents c;
      c.frames = be32(p + xing + 8);
      std::size_t at = xing + 12;
      if ((flags & 2) && at + 4 <= n) c.bytes = be32(p + at);
      std::size_t offset =
          xing + 8 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
      // The LAME extension holds the encoder delay and padding, which a
      // gapless decoder leaves out.
      if (offset + 24 <= n && std::memcmp(p + offset, "LAME", 4) == 0) {
        const std::uint8_t* d = p + offset + 21;
        c.delay = (d[0] << 4) | (d[1] >> 4);
        c.padding = ((d[1] & 0x0F) << 8) | d[2];
      }
      return c;
    }
  }
  std::size_t vbri = 4 + 32;
  if (vbri + 18 <= n && std::memcmp(p + vbri, "VBRI", 4) == 0)
    return Contents{be32(p + vbri + 14), be32(p + vbri + 10), 0, 0};
  return std::nullopt;
}

// Counts the frames from `pos`. Damage in between is skipped over to the next
// pair of frames; tags at the end stop nothing but add nothing; a long stretch
// without frames (a file padded out with zeros) ends the audio.
std::uint64_t walkSamples(ByteWindow& b, std::uint64_t pos, const Frame& first) {
  const std::uint64_t n = b.size();
  std::uint64_t samples = 0, lastEnd = pos;
  while (pos + 4 <= n) {
    auto f = frameAt(b, pos);
    if (f && f->rate == first.rate && f->size <= n - pos) {
      samples += f->samples;
      pos += f->size;
      lastEnd = pos;
      continue;
    }
    ++pos;
    while (pos + 4 <= n && !confirmedFrameAt(b, pos)) {
      if (pos - lastEnd > kSyncSearch) return samples;
      ++pos;
    }
  }
  return samples;
}

// Constant bitrate, told by the frames that start the stream, one in its middle
// and the one that ends it: they all agree, and the last ends where the audio does.
constexpr int kAgreeingFrames = 16;

// Where the audio ends: before an ID3v1 tag, a Lyrics3 v2 tag and an APEv2 tag.
std::uint64_t audioEnd(ByteWindow& b) {
  std::uint64_t end = b.size();
  if (end >= 128) {
    auto tag = b.at(end - 128, 3);
    if (tag.size() == 3 && std::memcmp(tag.data(), "TAG", 3) == 0) end -= 128;
  }
  if (end >= 15) {
    auto lyrics = b.at(end - 15, 15);
    if (lyrics.size() == 15 && std::memcmp(lyrics.data() + 6, "LYRICS200", 9) == 0) {
      std::uint64_t size = 0;
      for (int i = 0; i < 6; ++i) {
        if (lyrics[i] < '0' || lyrics[i] > '9') return end;
        size = size * 10 + (lyrics[i] - '0');
      }
      if (size + 15 <= end) end -= size + 15;
    }
  }
  if (end >= 32) {
    auto ape = b.at(end - 32, 32);
    if (ape.size() == 32 && std::memcmp(ape.data(), "APETAGEX", 8) == 0) {
      auto le32 = [&](std::size_t at) {
        return static_cast<std::uint64_t>(ape[at]) | (ape[at + 1] << 8) | (ape[at + 2] << 16) |
               (static_cast<std::uint64_t>(ape[at + 3]) << 24);
      };
      std::uint64_t size = le32(12) + ((le32(20) & 0x80000000u) ? 32 : 0);
      if (size <= end) end -= size;
    }
  }
  return end;
}

std::optional<std::uint64_t> constantBitrateBytes(ByteWindow& b, std::uint64_t pos,
                                                  const Frame& first) {
  std::uint64_t at = pos;
  for (int i = 0; i < kAgreeingFrames; ++i) {
    auto f = frameAt(b, at);
    if (!f || !sameStream(*f, first)) return std::nullopt;
    at += f->size;
  }
  // A stream whose bitrate changes in the middle only is no constant one.
  const std::uint64_t middle = at + (b.size() - at) / 2;
  std::uint64_t probe = middle;
  while (probe + 4 <= b.size() && probe - middle <= kSyncSearch && !confirmedFrameAt(b, probe))
    ++probe;
  auto inMiddle = frameAt(b, probe);
  if (!inMiddle || !sameStream(*inMiddle, first)) return std::nullopt;
  // The tags and the last frame are in the file's last bytes: one look holds them.
  constexpr std::uint64_t kTail = 8 * 1024;
  b.at(b.size() > kTail ? b.size() - kTail : 0, 1);
  const std::uint64_t end = audioEnd(b);
  if (end <= at) return std::nullopt;
  // The last frame: a frame of the stream that ends exactly at the end. Frames
  // differ by their padding (4 bytes in layer I, 1 in the others).
  const std::uint64_t shortest = first.size > 4 ? first.size - 4 : 1;
  for (std::uint64_t back = std::min(first.size + 4, end - at); back >= shortest; --back) {
    auto f = frameAt(b, end - back);
    if (f && sameStream(*f, first) && f->size == back) return end - pos;
  }
  return std::nullopt;
}

// The first frame of the audio and where it is.
std::optional<std::pair<std::uint64_t, Frame>> firstFrame(ByteWindow& b) {
  std::uint64_t start = afterId3v2Tags(b);
  for (std::uint64_t pos = start; pos + 4 <= b.size() && pos - start <= kSyncSearch; ++pos)
    if (auto f = confirmedFrameAt(b, pos)) return std::pair{pos, *f};
  return std::nullopt;
}
}  // namespace

std::optional<std::int64_t> mp3LengthMs(ByteWindow& b) {
  auto found = firstFrame(b);
  if (!found) return std::nullopt;
  const auto& [pos, first] = *found;
  if (auto c = contentsAt(b, pos, first)) {
    // A file cut short holds less than its header counts: its frames tell.
    bool whole = !c->bytes || b.size() - pos >= *c->bytes;
    std::uint64_t samples =
        whole ? c->frames * first.samples : walkSamples(b, pos + first.size, first);
    std::uint32_t leftOut = c->delay + (whole ? c->padding : 0);
    if (leftOut < samples) samples -= leftOut;
    return static_cast<std::int64_t>(msOf(samples, first.rate) + 0.5);
  }
  if (auto bytes = constantBitrateBytes(b, pos, first))
    return static_cast<std::int64_t>(*bytes * 8000.0 / first.bitrate + 0.5);
  return static_cast<std::int64_t>(msOf(walkSamples(b, pos, first), first.rate) + 0.5);
}

std::optional<std::int64_t> mp3FileLengthMs(const std::string& path) {
  auto bytes = ByteWindow::open(path);
  if (!bytes) return std::nullopt;
  return mp3LengthMs(*bytes);
}

bool mp3FileHasFrames(const std::string& path) {
  auto bytes = ByteWindow::open(path);
  return bytes && firstFrame(*bytes);
}

}  // namespace desktop
