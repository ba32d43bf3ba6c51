/*
 * Looks at an X display from outside by running command-line tools and parsing what they leave
 * behind. A picture goes through a raw file in the caller's folder into a Screenshot, which
 * whiteSquare then searches; window questions start from an id given by windowNamed, and 0 stands
 * for no window.
 */
#include "tests/desktop/screen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/desktop/command_output.h"
#include "tests/desktop/media_files.h"

namespace desktop_test {

std::optional<Screenshot> grabScreen(const std::string& display, int width, int height,
                                     const std::string& folder) {
  const std::string file = folder + "/screen.rgb";
  std::filesystem::remove(file);
  if (!run("ffmpeg -loglevel error -y -f x11grab -video_size " + std::to_string(width) + "x" +
           std::to_string(height) + " -i " + display + " -frames:v 1 -f rawvideo -pix_fmt rgb24 '" +
           file + "' </dev/null"))
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  Screenshot shot{width, height, {}};
  shot.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  // Raw rgb24 has no header, so the byte count is the one check that the whole frame arrived:
  // 640x480 must give 921600 bytes. A file that could not be opened reads as empty and fails here
  // too.
  if (shot.rgb.size() != std::size_t(width) * height * 3) return std::nullopt;
  return shot;
}

std::optional<std::pair<int, int>> whiteSquare(const Screenshot& shot, int edge) {
  // run[x]: how many white pixels end at (x, y) going up.
  std::vector<int> up(static_cast<std::size_t>(shot.width), 0);
  for (int y = 0; y < shot.height; ++y) {
    int across = 0;
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = shot.at(x, y);
      const bool white = p[0] >= 235 && p[1] >= 235 && p[2] >= 235;
      up[static_cast<std::size_t>(x)] = white ? up[static_cast<std::size_t>(x)] + 1 : 0;
      // Counts neighbouring columns whose white run is at least edge high. With edge 3, reaching 3
      // at x=7, y=9 means columns 5 to 7 are white in rows 7 to 9, so the corner is (5, 7).
      across = up[static_cast<std::size_t>(x)] >= edge ? across + 1 : 0;
      if (across >= edge) return std::make_pair(x - edge + 1, y - edge + 1);
    }
  }
  return std::nullopt;
}

unsigned long windowNamed(const std::string& display, const std::string& pattern) {
  // No match leaves the output empty, which strtoul turns into 0.
  return std::strtoul(
      commandOutput("DISPLAY=" + display + " xdotool search --onlyvisible --name '" + pattern +
                    "' 2>/dev/null | head -1")
          .c_str(),
      nullptr, 10);
}

bool windowHasIcon(const std::string& display, unsigned long window) {
  if (window == 0) return false;
  return commandOutput("DISPLAY=" + display + " xprop -id " + std::to_string(window) +
                       " _NET_WM_ICON 2>/dev/null")
             .find("Icon (") != std::string::npos;
}

std::pair<int, int> windowSize(const std::string& display, unsigned long window) {
  const std::string text = commandOutput("DISPLAY=" + display + " xdotool getwindowgeometry " +
                                         std::to_string(window) + " 2>/dev/null");
  int w = 0, h = 0;
  const std::size_t at = text.find("Geometry: ");
  if (at == std::string::npos || std::sscanf(text.c_str() + at, "Geometry: %dx%d", &w, &h) != 2)
    return {0, 0};
  return {w, h};
}

}  // namespace desktop_test
