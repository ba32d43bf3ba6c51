// Test sounds: a mono 16-bit PCM WAV file of a tone (440 Hz unless told), and a
// MIDI file of one held note.
#pragma once

#include <string>

namespace win32test {

std::string toneWav(int milliseconds, int hertz);
inline std::string toneWav(int milliseconds) { return toneWav(milliseconds, 440); }
// Format 0, 480 ticks a quarter note at 120 beats a minute: one note as long
// as asked (whole milliseconds).
std::string noteMidi(int milliseconds);

}  // namespace win32test
