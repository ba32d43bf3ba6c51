#include "platform/desktop/media/midi_length.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/desktop/media/file_bytes.h"

namespace desktop {

namespace {
struct Event {
  std::uint64_t tick;
  std::vector<std::uint8_t> bytes;  // status and data in full (no running status)
  bool tempo = false;
  std::uint32_t microsPerQuarter = 0;
};

struct Track {
  std::uint64_t endTick = 0;
  std::vector<Event> events;
};

struct MidiFile {
  int format = 0;
  std::uint16_t division = 0;
  std::vector<Track> tracks;
};

std::uint32_t be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

void putVarlen(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
  while (n) out.push_back(buf[--n]);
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
  const std::uint8_t* take(std::size_t k) {
    if (k > n_ - i_) return nullptr;
    const std::uint8_t* at = p_ + i_;
    i_ += k;
    return at;
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t i_ = 0;
};

// Reads one track; a track cut short ends at its last whole event.
Track readTrack(const std::uint8_t* data, std::size_t size, bool keepEvents) {
  Track t;
  Reader r(data, size);
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (r.more()) {
    std::uint32_t delta;
    std::uint8_t status;
    if (!r.varlen(delta) || !r.byte(status)) break;
    Event e;
    e.tick = tick + delta;
    if (status == 0xFF) {
      std::uint8_t type;
      std::uint32_t len;
      if (!r.byte(type) || !r.varlen(len)) break;
      const std::uint8_t* body = r.take(len);
      if (!body) break;
      if (type == 0x51 && len >= 3) {
        e.tempo = true;
        e.microsPerQuarter = static_cast<std::uint32_t>((body[0] << 16) | (body[1] << 8) | body[2]);
      }
      tick = t.endTick = e.tick;
      if (type == 0x2F) break;
      if (keepEvents || e.tempo) {
        if (keepEvents && !e.tempo) {
          e.bytes = {0xFF, type};
          putVarlen(e.bytes, len);
          e.bytes.insert(e.bytes.end(), body, body + len);
        }
        t.events.push_back(std::move(e));
      }
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      std::uint32_t len;
      if (!r.varlen(len)) break;
      const std::uint8_t* body = r.take(len);
      if (!body) break;
      running = 0;
      tick = t.endTick = e.tick;
      if (keepEvents) {
        e.bytes = {status};
        putVarlen(e.bytes, len);
        e.bytes.insert(e.bytes.end(), body, body + len);
        t.events.push_back(std::move(e));
      }
      continue;
    }
    std::uint8_t first = 0;
    bool haveFirst = false;
    if (status & 0x80) {
      running = status;
    } else {
      if (!running) break;  // data without a status: the track is damaged
      first = status;
      haveFirst = true;
    }
    std::uint8_t kind = running & 0xF0;
    std::size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    if (haveFirst) --dataBytes;
    const std::uint8_t* body = r.take(dataBytes);
    if (!body) break;
    tick = t.endTick = e.tick;
    if (keepEvents) {
      e.bytes = {running};
      if (haveFirst) e.bytes.push_back(first);
      e.bytes.insert(e.bytes.end(), body, body + dataBytes);
      t.events.push_back(std::move(e));
    }
  }
  return t;
}

std::optional<MidiFile> parse(std::span<const std::uint8_t> bytes, bool keepEvents) {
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
  MidiFile f;
  f.format = (p[8] << 8) | p[9];
  f.division = static_cast<std::uint16_t>((p[12] << 8) | p[13]);
  std::size_t pos = 8 + headerSize;
  while (pos + 8 <= n) {
    std::uint32_t size = be32(p + pos + 4);
    std::size_t body = pos + 8;
    std::size_t have = std::min<std::size_t>(size, n - body);
    if (std::memcmp(p + pos, "MTrk", 4) == 0)
      f.tracks.push_back(readTrack(p + body, have, keepEvents));
    if (size > n - body) break;
    pos = body + size;
  }
  if (f.tracks.empty()) return std::nullopt;
  return f;
}

// Milliseconds from tick 0 under a tempo map (sorted by tick).
class Clock {
 public:
  Clock(std::vector<std::pair<std::uint64_t, std::uint32_t>> tempos, std::uint16_t division)
      : tempos_(std::move(tempos)), division_(division) {
    std::stable_sort(tempos_.begin(), tempos_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  double ms(std::uint64_t tick) const {
    if (division_ & 0x8000) {
      int fps = -static_cast<std::int8_t>(division_ >> 8);
      double perSecond = (fps == 29 ? 29.97 : fps) * (division_ & 0xFF);
      return perSecond > 0 ? tick * 1000.0 / perSecond : 0.0;
    }
    if (division_ == 0) return 0.0;
    double total = 0;
    std::uint64_t last = 0;
    std::uint32_t tempo = 500000;  // 120 beats a minute until a tempo event says otherwise
    for (const auto& [at, microsPerQuarter] : tempos_) {
      if (at >= tick) break;
      total += static_cast<double>(at - last) * tempo / (division_ * 1000.0);
      last = at;
      tempo = microsPerQuarter;
    }
    return total + static_cast<double>(tick - last) * tempo / (division_ * 1000.0);
  }

 private:
  std::vector<std::pair<std::uint64_t, std::uint32_t>> tempos_;
  std::uint16_t division_;
};

std::vector<std::pair<std::uint64_t, std::uint32_t>> temposOf(const std::vector<Track>& tracks) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> out;
  for (const Track& t : tracks)
    for (const Event& e : t.events)
      if (e.tempo) out.emplace_back(e.tick, e.microsPerQuarter);
  return out;
}

struct Timed {
  double ms;
  std::size_t order;
  const std::vector<std::uint8_t>* bytes;
};

// Every event with its time, and the end time; format 2 plays its tracks in turn.
double timeline(const MidiFile& f, std::vector<Timed>* events) {
  double offset = 0;
  std::size_t order = 0;
  auto place = [&](const std::vector<Track>& tracks, double start) {
    Clock clock(temposOf(tracks), f.division);
    double end = 0;
    for (const Track& t : tracks) {
      end = std::max(end, clock.ms(t.endTick));
      if (events)
        for (const Event& e : t.events)
          if (!e.tempo) events->push_back({start + clock.ms(e.tick), order++, &e.bytes});
    }
    return end;
  };
  if (f.format == 2) {
    for (const Track& t : f.tracks) offset += place({t}, offset);
    return offset;
  }
  return place(f.tracks, 0);
}
}  // namespace

std::optional<std::int64_t> midiLengthMs(std::span<const std::uint8_t> bytes) {
  auto f = parse(bytes, false);
  if (!f) return std::nullopt;
  return static_cast<std::int64_t>(timeline(*f, nullptr) + 0.5);
}

std::optional<std::int64_t> midiFileLengthMs(const std::string& path) {
  auto bytes = readFileBytes(path);
  if (!bytes) return std::nullopt;
  return midiLengthMs(*bytes);
}

std::optional<std::vector<std::uint8_t>> constantTempoMidi(std::span<const std::uint8_t> bytes) {
  auto f = parse(bytes, true);
  if (!f) return std::nullopt;
  std::vector<Timed> events;
  double end = timeline(*f, &events);
  std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) {
    return a.ms < b.ms || (a.ms == b.ms && a.order < b.order);
  });
  // 1000 ticks a quarter at 120 beats a minute: a tick is half a millisecond.
  constexpr double kTicksPerMs = 2.0;
  std::vector<std::uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  std::uint64_t last = 0;
  for (const Timed& e : events) {
    auto tick = static_cast<std::uint64_t>(std::llround(e.ms * kTicksPerMs));
    putVarlen(track, static_cast<std::uint32_t>(tick - last));
    last = tick;
    track.insert(track.end(), e.bytes->begin(), e.bytes->end());
  }
  auto endTick =
      std::max<std::uint64_t>(last, static_cast<std::uint64_t>(std::llround(end * kTicksPerMs)));
  putVarlen(track, static_cast<std::uint32_t>(endTick - last));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                                   0,   0,   1,   0x03, 0xE8, 'M', 'T', 'r', 'k'};
  auto size = static_cast<std::uint32_t>(track.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(size >> s));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

}  // namespace desktop
