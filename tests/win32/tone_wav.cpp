/*
 * Builds two small sound files in memory, byte by byte, and returns them as strings. The WAV gets
 * its numbers through put(), lowest byte first; the MIDI file stores its numbers highest byte
 * first.
 */
#include "tone_wav.h"

#include <cmath>
#include <cstdint>

namespace win32test {
namespace {

// Lowest byte first: 8000 (0x1F40) in four bytes is 40 1F 00 00.
void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string toneWav(int milliseconds, int hertz) {
  constexpr std::uint32_t rate = 8000;
  const std::uint32_t samples = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
  std::string wav = "RIFF";
  // 36 counts what follows this field before the samples: 4 for "WAVE", 24 for the format chunk, 8
  // for the data header. 1200 ms makes 9600 samples, so the field is 36 + 19200 = 19236.
  put(wav, 36 + samples * 2, 4);
  wav += "WAVEfmt ";
  put(wav, 16, 4);
  put(wav, 1, 2);  // PCM
  put(wav, 1, 2);  // mono
  put(wav, rate, 4);
  put(wav, rate * 2, 4);
  put(wav, 2, 2);
  put(wav, 16, 2);
  wav += "data";
  put(wav, samples * 2, 4);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double value = 8000.0 * std::sin(2.0 * 3.14159265358979 * hertz * i / rate);
    put(wav, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)) & 0xFFFF, 2);
  }
  return wav;
}

std::string noteMidi(int milliseconds) {
  // At 120 beats a minute a tick of a 480-tick quarter note lasts 1/960 s.
  const std::uint32_t ticks = static_cast<std::uint32_t>(milliseconds) * 960 / 1000;
  std::string track;
  // The length is given because the text starts with a NUL, which would otherwise end it.
  track += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);  // tempo 500000 us a quarter
  track += std::string("\x00\x90\x45\x60", 4);              // note on, A4
  std::string delta;                                        // variable-length ticks
  // Seven bits a byte, highest group first, with the top bit set on all but the last: 500 ms is
  // 480 ticks, written 83 60.
  for (std::uint32_t rest = ticks;; rest >>= 7) {
    delta.insert(delta.begin(), static_cast<char>((rest & 0x7F) | (delta.empty() ? 0 : 0x80)));
    if (rest < 0x80) break;
  }
  track += delta + std::string("\x80\x45\x40", 3);  // note off
  track += std::string("\x00\xFF\x2F\x00", 4);      // end of track
  std::string midi("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14);
  midi += "MTrk";
  for (int shift = 24; shift >= 0; shift -= 8)
    midi.push_back(static_cast<char>(track.size() >> shift));
  return midi + track;
}

}  // namespace win32test
