/*
 * Guards the generated images in two ways. The first test runs the generator into a scratch folder
 * and compares names and bytes with the committed files, so an edit to the art without
 * regenerating fails. The others read the committed files alone and check their headers, offsets
 * and lengths against the ICO, BMP and PNG layouts, which would catch a generator that is
 * consistently wrong.
 */
#include <gtest/gtest.h>

#include <set>

#include "file_bytes.h"
#include "image.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const char* const kIcons[] = {"MAIN", "PAUSE", "STOP"};
const char* const kBitmaps[] = {"BACK", "EXIT", "INFO", "MAIL", "NEXT", "OPEN"};

class GeneratedFiles : public ::testing::Test {
 protected:
  testing_support::ScratchFolder scratch{"sonvel-resgen"};
  // Built from scratch, so it must stay declared after it: members are initialised in declaration
  // order.
  const fs::path out = scratch.path() / "generated";
};

TEST_F(GeneratedFiles, CommittedFilesAreWhatTheSourcesMake) {
  auto written = resgen::generateAll(kResources / "art", out);
  // Sets make the comparison independent of the order in which files are written or listed.
  std::set<std::string> made(written.begin(), written.end()), committed;
  for (const auto& entry : fs::directory_iterator(kResources / "generated")) {
    committed.insert(entry.path().filename().string());
  }
  EXPECT_EQ(made, committed) << "run the sonvel-resources-regenerate target";
  // A name that was not committed reads as empty there and is reported a second time here, by
  // name.
  for (const auto& name : made) {
    EXPECT_EQ(readBytes(out / name), readBytes(kResources / "generated" / name)) << name;
  }
}

TEST(IconFiles, HoldTheDrawn32By32In256ColoursFirstAndEverySizeWindowsAsksFor) {
  for (const char* name : kIcons) {
    SCOPED_TRACE(name);
    auto b = readBytes(kResources / "generated" / (std::string(name) + ".ico"));
    ASSERT_GE(b.size(), 6u);
    EXPECT_EQ(le16(b, 2), 1u);  // icon
    const std::size_t count = le16(b, 4);
    ASSERT_EQ(count, std::size(resgen::kIcoSizes));
    std::set<int> sizes;
    // The first image starts right after the 6-byte header and the 16-byte entries: with three
    // images, at 6 + 48 = 54.
    std::size_t end = 6 + 16 * count;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t entry = 6 + 16 * i;
      // Width and height are single bytes in an entry, so this comparison holds for sizes up to
      // 255.
      const int size = b[entry];
      SCOPED_TRACE(size);
      sizes.insert(size);
      EXPECT_EQ(b[entry + 1], size);
      const std::size_t at = le32(b, entry + 12), bytes = le32(b, entry + 8);
      EXPECT_EQ(at, end);  // the images one after another
      end = at + bytes;
      ASSERT_LE(end, b.size());
      EXPECT_EQ(le32(b, at + 4), static_cast<std::uint32_t>(size));
      EXPECT_EQ(le32(b, at + 8), 2u * size);  // image and mask
      EXPECT_EQ(le32(b, at + 16), 0u);        // uncompressed
      // The mask has one bit a pixel and rows padded to 4 bytes. For 48 pixels: (48 + 31) / 32 = 2
      // words, 8 bytes a row, 384 bytes in all.
      const std::uint32_t mask = (size + 31) / 32 * 4 * size;
      if (i == 0) {
        // The drawn picture: header, 256 palette entries, one byte a pixel, the mask.
        EXPECT_EQ(size, 32);
        EXPECT_EQ(le16(b, entry + 6), 8u);
        EXPECT_EQ(le16(b, at + 14), 8u);
        EXPECT_EQ(bytes, 40u + 256 * 4 + 32 * 32 + mask);
      } else {
        // Four bytes a pixel and no palette: a 16 pixel image takes 40 + 1024 + 64 = 1128 bytes.
        EXPECT_EQ(le16(b, entry + 6), 32u);
        EXPECT_EQ(le16(b, at + 14), 32u);
        EXPECT_EQ(bytes, 40u + 4u * size * size + mask);
      }
    }
    // Nothing may follow the last image.
    EXPECT_EQ(end, b.size());
    EXPECT_EQ(sizes, std::set<int>(std::begin(resgen::kIcoSizes), std::end(resgen::kIcoSizes)));
  }
}

TEST(BitmapFiles, Are13By13WithOneBitPerPixel) {
  for (const char* name : kBitmaps) {
    SCOPED_TRACE(name);
    auto b = readBytes(kResources / "generated" / (std::string(name) + ".bmp"));
    // The two headers take 14 + 40 bytes, which covers each fixed offset read below.
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 18), 13u);
    EXPECT_EQ(le32(b, 22), 13u);
    EXPECT_EQ(le16(b, 28), 1u);
    EXPECT_EQ(le32(b, 46), 2u);
    // 13 pixels at one bit need 2 bytes, padded to 4, so the 13 rows fill 52 bytes from the pixel
    // offset to the end.
    EXPECT_EQ(le32(b, 10) + 13 * 4, b.size());  // rows padded to 4 bytes
  }
}

TEST(PngFiles, HaveEveryThemeSize) {
  for (const char* name : kIcons) {
    for (int size : resgen::kPngSizes) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(size));
      auto b = readBytes(kResources / "generated" /
                         (std::string(name) + "-" + std::to_string(size) + ".png"));
      // The 8-byte signature and the 25-byte IHDR chunk; width and height follow the chunk's
      // length and type, at 16 and 20.
      ASSERT_GE(b.size(), 33u);
      EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 8),
                (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
      EXPECT_EQ(be32(b, 16), static_cast<std::uint32_t>(size));
      EXPECT_EQ(be32(b, 20), static_cast<std::uint32_t>(size));
      EXPECT_EQ(b[24], 8);
      EXPECT_EQ(b[25], 6);  // RGBA
    }
  }
}

}  // namespace
