/*
 * Checks the two forms of the desktop icon made from the text art. The SVG is painted back onto a
 * pixel grid by paint and compared with the art, with hex turning each art colour into the text
 * the grid holds. The folder test then writes the icons into a scratch folder and checks each
 * path, the PNG dimensions and the SVG's content.
 */
#include "theme_icons.h"

#include <gtest/gtest.h>

#include <regex>

#include "file_bytes.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Paints the SVG's rectangles onto a grid of "#rrggbb" texts ("" unpainted) and
// fails on a pixel painted twice.
std::vector<std::string> paint(const std::string& svg, int width, int height) {
  std::vector<std::string> grid(static_cast<std::size_t>(width * height));
  // Matches just this attribute order and lower-case hex colours. A rectangle written differently
  // is skipped, and its pixels then show up as unpainted in the comparison with the art.
  const std::regex rect(
      R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="(#[0-9a-f]{6})"/>)re");
  for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
    const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]);
    const int w = std::stoi((*it)[3]), h = std::stoi((*it)[4]);
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px) {
        EXPECT_TRUE(px < width && py < height) << px << "," << py;
        // EXPECT_TRUE reports but goes on, so this keeps the index below inside the grid.
        if (px >= width || py >= height) continue;
        auto& cell = grid[static_cast<std::size_t>(py * width + px)];
        EXPECT_EQ(cell, "") << "painted twice at " << px << "," << py;
        cell = (*it)[5];
      }
  }
  return grid;
}

// A transparent pixel gives "", the same as a cell that was never painted. The buffer holds '#',
// six digits and the closing NUL.
std::string hex(const resgen::Colour& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return c.transparent ? "" : text;
}

TEST(ThemeIcons, TheSvgShowsEveryPixelOfTheArt) {
  for (const char* name : {"MAIN", "PAUSE", "STOP"}) {
    SCOPED_TRACE(name);
    auto art = resgen::readArt(kResources / "art" / (std::string(name) + ".txt"));
    std::string svg = resgen::writeSvg(art);
    EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(art.width) + " " +
                       std::to_string(art.height) + "\""),
              std::string::npos);
    // The grid shows errors both ways: a visible pixel left out and a transparent one painted
    // over.
    auto grid = paint(svg, art.width, art.height);
    for (int y = 0; y < art.height; ++y)
      for (int x = 0; x < art.width; ++x)
        ASSERT_EQ(grid[static_cast<std::size_t>(y * art.width + x)], hex(art.at(x, y)))
            << x << "," << y;
  }
}

TEST(ThemeIcons, EverySizeLandsInItsThemeFolder) {
  const testing_support::ScratchFolder scratch("sonvel-theme");
  const fs::path out = scratch.path() / "theme";
  auto art = resgen::readArt(kResources / "art" / "MAIN.txt");
  auto written = resgen::writeThemeIcons(art, "sonvel", out);
  // One PNG for each theme size and then the SVG. The order matters, because the loop pairs
  // written[i] with kThemeSizes[i] and the SVG is taken from the back.
  ASSERT_EQ(written.size(), std::size(resgen::kThemeSizes) + 1);
  for (std::size_t i = 0; i < std::size(resgen::kThemeSizes); ++i) {
    const int size = resgen::kThemeSizes[i];
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    SCOPED_TRACE(folder);
    EXPECT_EQ(written[i], out / "hicolor" / folder / "apps" / "sonvel.png");
    auto b = readBytes(written[i]);
    // 24 bytes reach to the end of the PNG height field, which starts at 20.
    ASSERT_GE(b.size(), 24u);
    EXPECT_EQ(be32(b, 16), static_cast<std::uint32_t>(size));
    EXPECT_EQ(be32(b, 20), static_cast<std::uint32_t>(size));
  }
  EXPECT_EQ(written.back(), out / "hicolor" / "scalable" / "apps" / "sonvel.svg");
  auto svg = readBytes(written.back());
  EXPECT_EQ(std::string(svg.begin(), svg.end()), resgen::writeSvg(art));
}

}  // namespace
