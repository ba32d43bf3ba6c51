// The pixel-art source: a header line, a palette legend, then one text line per row.
//
//   format icon            (or: format bitmap, format picture)
//   colour . transparent   one character, then a colour RRGGBB or "transparent"
//   colour G 43A047
//   pixels
//   ....GGGG....
//
// Lines starting with "#" before "pixels" are comments; text after the colour is free.
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "image.h"

namespace resgen {
namespace {

[[noreturn]] void fail(const std::filesystem::path& file, int line, const std::string& what) {
  throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
}

Colour parseColour(const std::string& text, const std::filesystem::path& file, int line) {
  if (text == "transparent") return Colour{0, 0, 0, true};
  // Checked before any conversion, because std::stoi would accept a half-valid pair such as "4x"
  // as 4.
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    fail(file, line, "colour must be RRGGBB or transparent: " + text);
  }
  // Channel i is the pair of digits at 2*i: "43A047" gives 0x43, 0xA0 and 0x47, that is 67, 160
  // and 71.
  auto channel = [&](int i) {
    return static_cast<std::uint8_t>(std::stoi(text.substr(i * 2, 2), nullptr, 16));
  };
  return Colour{channel(0), channel(1), channel(2), false};
}

}  // namespace

// Works in two states. Until the "pixels" line, each line is a keyword line that fills the format,
// legend and palette; after it, each non-empty line is a row, up to the end of the file. Checks
// that need the whole image come last.
Image readArt(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  Image image;
  image.name = file.stem().string();
  std::map<char, std::uint8_t> legend;
  bool formatSeen = false, inPixels = false;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // With CRLF sources the carriage return can remain at the end, where it would count as one
    // more pixel of the row.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (inPixels) {
      // Only blank lines are skipped here. "#" no longer starts a comment, since it may be a
      // legend character.
      if (text.empty()) continue;
      // The first row sets the width that the later rows must match.
      if (image.width == 0) image.width = static_cast<int>(text.size());
      if (static_cast<int>(text.size()) != image.width) fail(file, line, "row width differs");
      for (char c : text) {
        auto it = legend.find(c);
        if (it == legend.end()) fail(file, line, std::string("character not in legend: ") + c);
        image.pixels.push_back(it->second);
      }
      ++image.height;
      continue;
    }
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    std::string keyword;
    words >> keyword;
    if (keyword == "format") {
      std::string value;
      words >> value;
      if (value == "icon") {
        image.format = Format::Icon;
      } else if (value == "bitmap") {
        image.format = Format::Bitmap;
      } else if (value == "picture") {
        image.format = Format::Picture;
      } else {
        fail(file, line, "format must be icon, bitmap or picture");
      }
      formatSeen = true;
    } else if (keyword == "colour") {
      std::string symbol, value;
      words >> symbol >> value;
      if (symbol.size() != 1) fail(file, line, "a colour symbol is one character");
      if (legend.count(symbol[0])) fail(file, line, "colour symbol used twice");
      // Indices are stored in one byte: 256 colours use 0 to 255, and the next would wrap round to
      // 0.
      if (image.palette.size() == 256) fail(file, line, "more than 256 colours");
      // The size before the push is the index of the colour added next, so these two statements
      // must stay in this order.
      legend[symbol[0]] = static_cast<std::uint8_t>(image.palette.size());
      image.palette.push_back(parseColour(value, file, line));
    } else if (keyword == "pixels") {
      inPixels = true;
    } else {
      fail(file, line, "unknown line: " + text);
    }
  }
  if (!formatSeen) fail(file, 1, "no format line");
  if (image.height == 0) fail(file, 1, "no pixels");
  if (image.format == Format::Picture) {
    // NAME-SIZE.txt: drawn at SIZE pixels square.
    const std::size_t dash = image.name.rfind('-');
    // "BACK-16" must be 16 by 16 and is then renamed "BACK". The search runs from the end, so the
    // name itself may contain dashes.
    if (dash == std::string::npos || image.name.substr(dash + 1) != std::to_string(image.width) ||
        image.width != image.height)
      fail(file, 1, "a picture is square and named NAME-SIZE after its size");
    image.name.resize(dash);
  }
  if (image.format == Format::Bitmap) {
    // The bitmap file has 1 bit per pixel, so a palette index can only be 0 or 1.
    if (image.palette.size() != 2) fail(file, 1, "a bitmap has exactly two colours");
    for (const auto& c : image.palette) {
      if (c.transparent) fail(file, 1, "a bitmap has no transparent colour");
    }
  }
  return image;
}

}  // namespace resgen
