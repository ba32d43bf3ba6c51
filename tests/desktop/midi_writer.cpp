/*
 * Builds a Standard MIDI File in memory and writes it to disk in one go. The event helpers return
 * bare message bytes with no timing; writeMidi puts a delta time before each, so callers give
 * absolute ticks in any order. Each track is built in its own buffer first, because its chunk
 * header has to state the byte length before the data.
 */
#include "tests/desktop/midi_writer.h"

#include <algorithm>
#include <fstream>

namespace desktop_test {

namespace {
// Seven bits a byte, highest group first, with the top bit set on all but the last. The groups are
// collected from the low end, then pushed in reverse: 200 fills buf with 48 81 (hex) and goes out
// as 81 48. Five bytes are enough for 32 bits.
void varlen(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
  while (n) out.push_back(buf[--n]);
}
void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
}  // namespace

// The tempo is a 24-bit big-endian number, so bits above 0xFFFFFF are dropped: 500000 gives 07 A1
// 20.
std::vector<std::uint8_t> tempoEvent(std::uint32_t us) {
  return {0xFF,
          0x51,
          0x03,
          static_cast<std::uint8_t>(us >> 16),
          static_cast<std::uint8_t>(us >> 8),
          static_cast<std::uint8_t>(us)};
}
std::vector<std::uint8_t> noteOn(int key, int velocity) {
  return {0x90, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity)};
}
std::vector<std::uint8_t> noteOff(int key) { return {0x80, static_cast<std::uint8_t>(key), 0}; }

void writeMidi(const std::string& path, int format, int division,
               const std::vector<std::vector<MidiEvent>>& tracks) {
  std::vector<std::uint8_t> out = {'M',
                                   'T',
                                   'h',
                                   'd',
                                   0,
                                   0,
                                   0,
                                   6,
                                   0,
                                   static_cast<std::uint8_t>(format),
                                   0,
                                   static_cast<std::uint8_t>(tracks.size()),
                                   static_cast<std::uint8_t>(division >> 8),
                                   static_cast<std::uint8_t>(division)};
  for (auto events : tracks) {
    // Sorting keeps the subtraction below from wrapping under zero. It has to be stable: events on
    // the same tick, such as a note off and the next note on, stay in the order given. The loop
    // variable is a copy, so the caller's tracks are not reordered.
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
    std::vector<std::uint8_t> body;
    std::uint32_t last = 0;
    for (const auto& e : events) {
      varlen(body, e.tick - last);
      last = e.tick;
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // End of track at delta 0; a track with no events still gets these four bytes as its body.
    varlen(body, 0);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    be32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace desktop_test
