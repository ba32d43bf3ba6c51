// A small Standard MIDI File writer for test media.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop_test {

struct MidiEvent {
  std::uint32_t tick;
  std::vector<std::uint8_t> bytes;  // status and data, or FF type len data
};

std::vector<std::uint8_t> tempoEvent(std::uint32_t microsPerQuarter);
std::vector<std::uint8_t> noteOn(int key, int velocity = 100);
std::vector<std::uint8_t> noteOff(int key);

// Tracks of absolute-tick events; each gets its end-of-track at its last tick.
void writeMidi(const std::string& path, int format, int division,
               const std::vector<std::vector<MidiEvent>>& tracks);

}  // namespace desktop_test
