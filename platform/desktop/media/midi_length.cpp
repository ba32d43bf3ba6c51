#include "platform/desktop/media/midi_length.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/desktop/media/file_bytes.h"

namespace desktop {

namespace {
struct Tempo {
  std::uint64_t tick;
  std::uint32_t microsPerQuarter;
};

struct Track {
  std::uint64_t endTick = 0;
  std::vector<Tempo> tempos;
};

std::uint32_t be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

class Reader {
 public:
  Reader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  bool more() const { return i_ < n_; }
  bool byte(std::uint8_t& b) {
    if (i_ >= n_) return false;
    b = p_[i_++];
    return true;
  }
  bool varlen(std::uint32_t& v) {
    v = 0;
    for (int k = 0; k < 4; ++k) {
      std::uint8_t b;
      if (!byte(b)) return false;
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool skip(std::size_t k) {
    if (k > n_ - i_) return false;
    i_ += k;
    return true;
  }
  const std::uint8_t* here() const { return p_ + i_; }
  std::size_t left() const { return n_ - i_; }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t i_ = 0;
};

// Reads one track; a track cut short ends at its last whole event.
Track readTrack(const std::uint8_t* data, std::size_t size) {
  Track t;
  Reader r(data, size);
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (r.more()) {
    std::uint32_t delta;
    if (!r.varlen(delta)) break;
    std::uint8_t status;
    if (!r.byte(status)) break;
    std::uint64_t at = tick + delta;
    if (status == 0xFF) {
      std::uint8_t type;
      std::uint32_t len;
      if (!r.byte(type) || !r.varlen(len) || len > r.left()) break;
      if (type == 0x51 && len >= 3) {
        const std::uint8_t* p = r.here();
        t.tempos.push_back({at, static_cast<std::uint32_t>((p[0] << 16) | (p[1] << 8) | p[2])});
      }
      r.skip(len);
      tick = at;
      t.endTick = tick;
      if (type == 0x2F) break;
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      std::uint32_t len;
      if (!r.varlen(len) || !r.skip(len)) break;
      tick = at;
      t.endTick = tick;
      continue;
    }
    std::size_t dataBytes;
    if (status & 0x80) {
      running = status;
      std::uint8_t kind = status & 0xF0;
      dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    } else {
      if (!running) break;  // data without a status: the track is damaged
      std::uint8_t kind = running & 0xF0;
      dataBytes = (kind == 0xC0 || kind == 0xD0) ? 0 : 1;  // the first data byte was read
    }
    if (!r.skip(dataBytes)) break;
    tick = at;
    t.endTick = tick;
  }
  return t;
}

double ticksToMs(std::uint64_t endTick, std::vector<Tempo> tempos, std::uint16_t division) {
  if (division & 0x8000) {
    int fps = -static_cast<std::int8_t>(division >> 8);
    int perFrame = division & 0xFF;
    double ticksPerSecond = (fps == 29 ? 29.97 : fps) * perFrame;
    return ticksPerSecond > 0 ? endTick * 1000.0 / ticksPerSecond : 0.0;
  }
  if (division == 0) return 0.0;
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
  double ms = 0;
  std::uint64_t lastTick = 0;
  std::uint32_t tempo = 500000;  // 120 beats a minute until a tempo event says otherwise
  for (const Tempo& change : tempos) {
    if (change.tick >= endTick) break;
    ms += static_cast<double>(change.tick - lastTick) * tempo / (division * 1000.0);
    lastTick = change.tick;
    tempo = change.microsPerQuarter;
  }
  ms += static_cast<double>(endTick - lastTick) * tempo / (division * 1000.0);
  return ms;
}
}  // namespace

std::optional<std::int64_t> midiLengthMs(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  if (n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMID", 4) == 0) {
    std::size_t pos = 12;
    bool found = false;
    while (pos + 8 <= n) {
      std::uint32_t size = p[pos + 4] | (p[pos + 5] << 8) | (p[pos + 6] << 16) |
                           (static_cast<std::uint32_t>(p[pos + 7]) << 24);
      if (std::memcmp(p + pos, "data", 4) == 0) {
        p += pos + 8;
        n = std::min<std::size_t>(size, n - pos - 8);
        found = true;
        break;
      }
      pos += 8 + size + (size & 1);
    }
    if (!found) return std::nullopt;
  }
  if (n < 14 || std::memcmp(p, "MThd", 4) != 0) return std::nullopt;
  std::uint32_t headerSize = be32(p + 4);
  if (headerSize < 6 || 8ull + headerSize > n) return std::nullopt;
  std::uint16_t format = static_cast<std::uint16_t>((p[8] << 8) | p[9]);
  std::uint16_t division = static_cast<std::uint16_t>((p[12] << 8) | p[13]);
  std::vector<Track> tracks;
  std::size_t pos = 8 + headerSize;
  while (pos + 8 <= n) {
    std::uint32_t size = be32(p + pos + 4);
    std::size_t body = pos + 8;
    std::size_t have = std::min<std::size_t>(size, n - body);
    if (std::memcmp(p + pos, "MTrk", 4) == 0) tracks.push_back(readTrack(p + body, have));
    if (size > n - body) break;
    pos = body + size;
  }
  if (tracks.empty()) return std::nullopt;
  double ms = 0;
  if (format == 2) {
    for (const Track& t : tracks) ms += ticksToMs(t.endTick, t.tempos, division);
  } else {
    std::uint64_t end = 0;
    std::vector<Tempo> tempos;
    for (const Track& t : tracks) {
      end = std::max(end, t.endTick);
      tempos.insert(tempos.end(), t.tempos.begin(), t.tempos.end());
    }
    ms = ticksToMs(end, tempos, division);
  }
  return static_cast<std::int64_t>(ms + 0.5);
}

std::optional<std::int64_t> midiFileLengthMs(const std::string& path) {
  auto bytes = readFileBytes(path);
  if (!bytes) return std::nullopt;
  return midiLengthMs(*bytes);
}

}  // namespace desktop
