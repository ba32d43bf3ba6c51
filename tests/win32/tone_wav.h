// Test sound: a mono 16-bit PCM WAV file of a 440 Hz tone.
#pragma once

#include <string>

namespace win32test {

std::string toneWav(int milliseconds);

}  // namespace win32test
