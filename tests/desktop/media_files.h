// Test media made in the set-up with sox, lame, ffmpeg, flac and opusenc, with
// known lengths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop_test {

struct MediaCase {
  std::string name;       // file name in the media folder
  std::int64_t lengthMs;  // the length it was made with
  double toneHz;          // 0: no single tone (MIDI)
};

// Runs a command line; true when it exits with 0.
bool run(const std::string& command);
bool haveTool(const std::string& tool);

// Makes every case in `folder` (once per process) and lists them.
const std::vector<MediaCase>& mediaCases(const std::string& folder);
std::string mediaFolder();  // a temporary folder for this test process

}  // namespace desktop_test
