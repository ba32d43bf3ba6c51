#include "platform/desktop/media/midi_length.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>
#include <type_traits>
#include <utility>

#include "platform/desktop/media/byte_window.h"

namespace desktop {

namespace {
// One event as it lies in the file; `body` points into the file's bytes.
struct Event {
  std::uint64_t tick = 0;
  std::uint8_t status = 0;  // the running status for channel messages
  std::uint8_t metaType = 0;
  const std::uint8_t* body = nullptr;  // data bytes, or the meta or SysEx payload
  std::uint32_t length = 0;
  bool endOfTrack = false;
  bool tempo() const { return status == 0xFF && metaType == 0x51 && length >= 3; }
  std::uint32_t microsPerQuarter() const {
    return static_cast<std::uint32_t>((body[0] << 16) | (body[1] << 8) | body[2]);
  }
};

constexpr std::size_t kMostTracks = 0xFFFF;  // what the header can count
// Far more than music has; a file with more is refused.
constexpr std::size_t kMostTempoChanges = 1 << 18;

struct MidiFile {
  int format = 0;
  std::uint16_t division = 0;
  std::vector<std::span<const std::uint8_t>> tracks;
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

// Reads one track's events in order; a track cut short ends at its last whole
// event, and data without a status ends a damaged one.
class TrackReader {
 public:
  explicit TrackReader(std::span<const std::uint8_t> track) : p_(track.data()), n_(track.size()) {}

  bool next(Event& e) {
    if (done_ || i_ >= n_) return false;
    std::uint32_t delta;
    std::uint8_t status;
    if (!varlen(delta) || !byte(status)) return stop();
    e = Event{};
    e.tick = tick_ + delta;
    if (status == 0xFF || status == 0xF0 || status == 0xF7) {
      std::uint8_t type = 0;
      std::uint32_t len;
      if ((status == 0xFF && !byte(type)) || !varlen(len)) return stop();
      const std::uint8_t* body = take(len);
      if (!body) return stop();
      if (status != 0xFF) running_ = 0;
      e.status = status;
      e.metaType = type;
      e.body = body;
      e.length = len;
      e.endOfTrack = status == 0xFF && type == 0x2F;
      if (e.endOfTrack) done_ = true;
    } else {
      std::size_t dataAt = i_;
      if (status & 0x80) {
        running_ = status;
      } else {
        if (!running_) return stop();
        dataAt = i_ - 1;  // the byte read is the first data byte
      }
      std::uint8_t kind = running_ & 0xF0;
      std::size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      if (dataAt + dataBytes > n_) return stop();
      i_ = dataAt + dataBytes;
      e.status = running_;
      e.body = p_ + dataAt;
      e.length = static_cast<std::uint32_t>(dataBytes);
    }
    tick_ = endTick_ = e.tick;
    return true;
  }
  // The tick of the last whole event read.
  std::uint64_t endTick() const { return endTick_; }

 private:
  bool stop() {
    done_ = true;
    return false;
  }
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

  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t i_ = 0;
  std::uint64_t tick_ = 0, endTick_ = 0;
  std::uint8_t running_ = 0;
  bool done_ = false;
};

std::optional<MidiFile> parse(std::span<const std::uint8_t> bytes) {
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
      if (size > n - pos - 8) break;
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
    if (std::memcmp(p + pos, "MTrk", 4) == 0) f.tracks.emplace_back(p + body, have);
    if (f.tracks.size() == kMostTracks) break;
    if (size > n - body) break;
    pos = body + size;
  }
  if (f.tracks.empty()) return std::nullopt;
  return f;
}

// Milliseconds from tick 0 under a tempo map.
class Clock {
 public:
  Clock(std::vector<std::pair<std::uint64_t, std::uint32_t>> tempos, std::uint16_t division)
      : division_(division) {
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // From each change on: its tick, its tempo and the time at it. Of changes
    // at one tick the last holds.
    std::uint32_t tempo = 500000;  // 120 beats a minute until a tempo event says otherwise
    std::uint64_t last = 0;
    double at = 0;
    steps_.push_back({0, tempo, 0.0});
    for (const auto& [tick, microsPerQuarter] : tempos) {
      at += perTick(tick - last, tempo);
      last = tick;
      tempo = microsPerQuarter;
      if (steps_.back().tick == tick)
        steps_.back() = {tick, tempo, at};
      else
        steps_.push_back({tick, tempo, at});
    }
  }
  double ms(std::uint64_t tick) const {
    if (division_ & 0x8000) {
      int fps = -static_cast<std::int8_t>(division_ >> 8);
      double perSecond = (fps == 29 ? 29.97 : fps) * (division_ & 0xFF);
      return perSecond > 0 ? tick * 1000.0 / perSecond : 0.0;
    }
    if (division_ == 0) return 0.0;
    auto after = std::upper_bound(steps_.begin(), steps_.end(), tick,
                                  [](std::uint64_t t, const Step& s) { return t < s.tick; });
    const Step& s = *std::prev(after);
    return s.ms + perTick(tick - s.tick, s.tempo);
  }

 private:
  struct Step {
    std::uint64_t tick;
    std::uint32_t tempo;
    double ms;
  };
  double perTick(std::uint64_t ticks, std::uint32_t tempo) const {
    return division_ == 0 ? 0.0 : static_cast<double>(ticks) * tempo / (division_ * 1000.0);
  }

  std::uint16_t division_;
  std::vector<Step> steps_;
};

// The tempo map of tracks that play together, and the tick each ends at.
struct Timing {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> tempos;
  std::vector<std::uint64_t> endTicks;
};

std::optional<Timing> timingOf(std::span<const std::span<const std::uint8_t>> tracks) {
  Timing t;
  for (auto track : tracks) {
    TrackReader r(track);
    Event e;
    while (r.next(e)) {
      if (!e.tempo()) continue;
      if (t.tempos.size() == kMostTempoChanges) return std::nullopt;
      t.tempos.emplace_back(e.tick, e.microsPerQuarter());
    }
    t.endTicks.push_back(r.endTick());
  }
  return t;
}

// Tracks that play together, in the order of their events (at one tick, in
// the order of the tracks), timed by their tempo map from `start`; their end.
template <typename Each>
std::optional<double> playTogether(const MidiFile& f,
                                   std::span<const std::span<const std::uint8_t>> tracks,
                                   double start, Each each) {
  std::optional<Timing> timing = timingOf(tracks);
  if (!timing) return std::nullopt;
  Clock clock(std::move(timing->tempos), f.division);
  double end = 0;
  for (std::uint64_t tick : timing->endTicks) end = std::max(end, clock.ms(tick));
  if constexpr (!std::is_same_v<Each, std::nullptr_t>) {
    std::vector<TrackReader> readers(tracks.begin(), tracks.end());
    std::vector<Event> heads(readers.size());
    using Key = std::pair<std::uint64_t, std::size_t>;  // tick, track
    std::priority_queue<Key, std::vector<Key>, std::greater<>> order;
    for (std::size_t i = 0; i < readers.size(); ++i)
      if (readers[i].next(heads[i])) order.push({heads[i].tick, i});
    while (!order.empty()) {
      std::size_t i = order.top().second;
      order.pop();
      const Event& e = heads[i];
      if (!e.tempo() && !e.endOfTrack) each(start + clock.ms(e.tick), e);
      if (readers[i].next(heads[i])) order.push({heads[i].tick, i});
    }
  }
  return end;
}

// Every event with its time, in playing order; the end time. Format 2 plays
// its tracks in turn.
template <typename Each>
std::optional<double> timeline(const MidiFile& f, Each each) {
  if (f.format != 2) return playTogether(f, f.tracks, 0, each);
  double offset = 0;
  for (std::size_t i = 0; i < f.tracks.size(); ++i) {
    auto length = playTogether(f, std::span(f.tracks).subspan(i, 1), offset, each);
    if (!length) return std::nullopt;
    offset += *length;
  }
  return offset;
}

void putEvent(std::vector<std::uint8_t>& out, const Event& e) {
  out.push_back(e.status);
  if (e.status == 0xFF) out.push_back(e.metaType);
  if (e.status == 0xFF || e.status == 0xF0 || e.status == 0xF7) putVarlen(out, e.length);
  out.insert(out.end(), e.body, e.body + e.length);
}

// The whole file when it is small enough to be a MIDI file.
std::optional<std::vector<std::uint8_t>> readMidiFile(const std::string& path) {
  auto file = ByteWindow::open(path);
  if (!file || file->size() > kMaxMidiFileBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(file->size()));
  for (std::uint64_t pos = 0; pos < file->size();) {
    auto piece = file->at(pos, ByteWindow::kWindow);
    if (piece.empty()) break;
    bytes.insert(bytes.end(), piece.begin(), piece.end());
    pos += piece.size();
  }
  return bytes;
}
}  // namespace

std::optional<std::int64_t> midiLengthMs(std::span<const std::uint8_t> bytes) {
  auto f = parse(bytes);
  if (!f) return std::nullopt;
  auto end = timeline(*f, nullptr);
  if (!end) return std::nullopt;
  return static_cast<std::int64_t>(*end + 0.5);
}

std::optional<std::int64_t> midiFileLengthMs(const std::string& path) {
  auto bytes = readMidiFile(path);
  if (!bytes) return std::nullopt;
  return midiLengthMs(*bytes);
}

std::optional<std::vector<std::uint8_t>> constantTempoMidi(std::span<const std::uint8_t> bytes) {
  auto f = parse(bytes);
  if (!f) return std::nullopt;
  // 1000 ticks a quarter at 120 beats a minute: a tick is half a millisecond.
  constexpr double kTicksPerMs = 2.0;
  std::vector<std::uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  std::uint64_t last = 0;
  auto end = timeline(*f, [&](double ms, const Event& e) {
    // Events come in the order of their times; a time never goes back.
    auto tick = std::max(last, static_cast<std::uint64_t>(std::llround(ms * kTicksPerMs)));
    putVarlen(track, static_cast<std::uint32_t>(tick - last));
    last = tick;
    putEvent(track, e);
  });
  if (!end) return std::nullopt;
  auto endTick =
      std::max<std::uint64_t>(last, static_cast<std::uint64_t>(std::llround(*end * kTicksPerMs)));
  putVarlen(track, static_cast<std::uint32_t>(endTick - last));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                                   0,   0,   1,   0x03, 0xE8, 'M', 'T', 'r', 'k'};
  auto size = static_cast<std::uint32_t>(track.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(size >> s));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

std::optional<std::vector<std::uint8_t>> constantTempoMidiFile(const std::string& path) {
  auto bytes = readMidiFile(path);
  if (!bytes) return std::nullopt;
  return constantTempoMidi(*bytes);
}

}  // namespace desktop
