// What an X screen shows, for tests that look at it: a picture of the root
// window taken with ffmpeg's x11grab, and the windows that xdotool finds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop_test {

struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // top row first
  const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

std::optional<Screenshot> grabScreen(const std::string& display, int width, int height,
                                     const std::string& folder);

// The top-left corner of a square of `edge` px, every pixel of it opaque white
// (all channels at least 235), if there is one.
std::optional<std::pair<int, int>> whiteSquare(const Screenshot& shot, int edge);

// The first visible window whose name matches `pattern` (xdotool's), 0 for none.
unsigned long windowNamed(const std::string& display, const std::string& pattern);
// True when the window carries an icon for the title bar and task bar.
bool windowHasIcon(const std::string& display, unsigned long window);
// Its width and height; {0, 0} when it cannot be read.
std::pair<int, int> windowSize(const std::string& display, unsigned long window);

}  // namespace desktop_test
