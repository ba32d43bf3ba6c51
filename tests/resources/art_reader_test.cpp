/*
 * Checks the resource generator's art reader and icon writer on small pictures drawn as text.
 * writeArt stores a text in a scratch folder and readArt turns it into an image of palette
 * indices. The tests then look at that image, double it with scaledTwice or encode it with
 * writeIco. Faulty texts must make readArt throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "image.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The name matters as well as the text: readArt takes the image name from it and, for a picture,
// the size after the dash.
fs::path writeArt(const testing_support::ScratchFolder& folder, const std::string& name,
                  const std::string& text) {
  auto path = folder.path() / (name + ".txt");
  std::ofstream(path) << text;
  return path;
}

// Colours are numbered in the order of their lines, so "." is 0 and R is 1. The text ends at the
// pixels line so that a test can append its own rows.
const std::string kLegend = "format icon\ncolour . transparent\ncolour R FF0000\npixels\n";

TEST(ArtReader, ReadsFormatLegendAndRows) {
  const testing_support::ScratchFolder folder("sonvel-art");
  auto path = writeArt(folder, "GOOD", "# note\n" + kLegend + ".R\nR.\n");
  auto image = resgen::readArt(path);
  EXPECT_EQ(image.name, "GOOD");
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_TRUE(image.at(0, 0).transparent);
  EXPECT_EQ(image.at(1, 0), (resgen::Colour{255, 0, 0, false}));
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

// A menu picture is named after its size; the generator doubles it by Scale2x,
// which keeps a lone pixel a block and rounds a diagonal step.
TEST(ArtReader, ReadsAPictureAndDoublesItWithSmoothDiagonals) {
  const testing_support::ScratchFolder folder("sonvel-art");
  auto path = writeArt(folder, "OPEN-3",
                       "format picture\ncolour . transparent\ncolour R FF0000\n"
                       "pixels\n.R.\nR..\n...\n");
  auto image = resgen::readArt(path);
  EXPECT_EQ(image.name, "OPEN");
  EXPECT_EQ(image.format, resgen::Format::Picture);
  resgen::Image twice = resgen::scaledTwice(image);
  ASSERT_EQ(twice.width, 6);
  std::string rows;
  for (int y = 0; y < twice.height; ++y) {
    for (int x = 0; x < twice.width; ++x) rows += twice.at(x, y).transparent ? '.' : 'R';
    rows += '\n';
  }
  // The transparent top left pixel has R to its right and below, so its lower right quarter turns
  // R. The centre pixel has R above and to its left, so its upper left quarter does. These two
  // fill the corners of the diagonal.
  EXPECT_EQ(rows, "..RR..\n.RRR..\nRRR...\nRR....\n......\n......\n");
}

struct BadArt {
  const char* what;
  std::string text;
};

class ArtReaderRejects : public ::testing::TestWithParam<BadArt> {};

TEST_P(ArtReaderRejects, NamesTheFault) {
  const testing_support::ScratchFolder folder("sonvel-art");
  auto path = writeArt(folder, "BAD", GetParam().text);
  EXPECT_THROW(resgen::readArt(path), std::runtime_error) << GetParam().what;
}

// Cases built on kLegend have a valid head, so their fault lies in the rows. The picture case
// fails through its file name, BAD, which gives no size.
INSTANTIATE_TEST_SUITE_P(
    Faults, ArtReaderRejects,
    ::testing::Values(BadArt{"no format", "colour . FFFFFF\npixels\n..\n"},
                      BadArt{"unknown format", "format cursor\n"},
                      BadArt{"picture not named after its size",
                             "format picture\ncolour . transparent\npixels\n..\n..\n"},
                      BadArt{"character not in legend", kLegend + ".X\n"},
                      BadArt{"rows of different width", kLegend + "..\n...\n"},
                      BadArt{"no pixels", kLegend},
                      BadArt{"bad colour", "format icon\ncolour . 12345G\npixels\n.\n"},
                      BadArt{"symbol twice", "format icon\ncolour . 000000\ncolour . FFFFFF\n"},
                      BadArt{"bitmap with three colours",
                             "format bitmap\ncolour # 000000\ncolour . FFFFFF\ncolour x 808080\n"
                             "pixels\n#.x\n"},
                      BadArt{"bitmap with transparency",
                             "format bitmap\ncolour # 000000\ncolour . transparent\npixels\n#.\n"},
                      BadArt{"unknown line", "format icon\nsize 32 32\n"}));

TEST(IconWriter, MasksTransparentPixelsAndBlacksThemOut) {
  const testing_support::ScratchFolder folder("sonvel-art");
  auto path = writeArt(folder, "MASK", kLegend + ".R\nR.\n");
  auto image = resgen::readArt(path);
  auto ico = resgen::writeIco(image);
  // The drawn image comes first; its bits follow its header and palette.
  const std::size_t first = ico[18] | (ico[19] << 8) | (ico[20] << 16) | (ico[21] << 24);
  // Skips the 40-byte bitmap header and a palette of 256 colours at 4 bytes each, so this is where
  // the pixel bytes start, 1064 bytes after the image.
  const std::size_t header = first + 40 + 256 * 4;
  // Bottom row first: "R." then ".R"; each row padded to 4 bytes.
  EXPECT_EQ(ico[header + 0], 1);
  EXPECT_EQ(ico[header + 1], 0);
  EXPECT_EQ(ico[header + 4], 0);
  EXPECT_EQ(ico[header + 5], 1);
  // Two padded rows take 8 bytes, so the mask starts here. It has one bit per pixel, the leftmost
  // highest, set where the pixel is transparent: "R." gives 0x40, and ".R" gives 0x80 one padded
  // row later.
  EXPECT_EQ(ico[header + 8], 0x40);  // mask: second pixel of the bottom row
  EXPECT_EQ(ico[header + 12], 0x80);
}

}  // namespace
