// The Windows build's image files: an icon at every size Windows asks for, and a
// monochrome bitmap.
#include <stdexcept>

#include "byte_writer.h"

namespace resgen {

namespace {

// One picture, built in memory first because the directory comes before the data and needs every
// length.
struct IconImage {
  int size = 0;
  int bitsPerPixel = 0;
  Bytes data;  // the bitmap header and bits, as the directory entry points at them
};

// The drawn image: 256 colours, transparent pixels black in the colour image
// and set in the mask.
IconImage paletteImage(const Image& image) {
  // DIB rows are padded to four bytes: at width 16 a colour row takes 16 bytes and a mask row 2,
  // padded to 4, so imageBytes is 20 * 16 = 320.
  const int xorStride = dibStride(image.width, 8);
  const int andStride = dibStride(image.width, 1);
  const auto imageBytes = static_cast<std::uint32_t>((xorStride + andStride) * image.height);
  IconImage icon{image.width, 8, {}};
  Bytes& out = icon.data;
  // The height counts the colour image and the mask together.
  putInfoHeader(out, image.width, image.height * 2, 8, imageBytes, 0);
  // All 256 entries are written however short the palette is, so the pixel rows begin at a fixed
  // distance from the header.
  for (int i = 0; i < 256; ++i) {
    Colour c = i < static_cast<int>(image.palette.size()) && !image.palette[i].transparent
                   ? image.palette[i]
                   : Colour{};
    putPaletteEntry(out, c);
  }
  // Bottom row first, the order a DIB with a positive height has.
  for (int y = image.height - 1; y >= 0; --y) {
    Bytes row(xorStride, 0);
    for (int x = 0; x < image.width; ++x) {
      if (!image.at(x, y).transparent) row[x] = image.pixels[y * image.width + x];
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = image.height - 1; y >= 0; --y) {
    Bytes row(andStride, 0);
    for (int x = 0; x < image.width; ++x) {
      // The leftmost pixel is the top bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in row[1].
      if (image.at(x, y).transparent) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return icon;
}

// Another size: resampled, blue-green-red-alpha, the mask set where nothing shows.
IconImage resampledImage(const Image& image, int size) {
  const std::vector<Rgba> pixels = resampled(image, size);
  const int andStride = dibStride(size, 1);
  // Four bytes a pixel need no padding, only the mask rows do: at size 16 this is (64 + 4) * 16 =
  // 1088. No palette follows the header at this depth.
  const auto imageBytes = static_cast<std::uint32_t>((size * 4 + andStride) * size);
  IconImage icon{size, 32, {}};
  Bytes& out = icon.data;
  putInfoHeader(out, size, size * 2, 32, imageBytes, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const Rgba& p = pixels[static_cast<std::size_t>(y * size + x)];
      out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(andStride, 0);
    for (int x = 0; x < size; ++x) {
      // Only alpha 0 is masked; a faint edge pixel, even at alpha 1, keeps its bit clear and shows
      // through its alpha.
      if (pixels[static_cast<std::size_t>(y * size + x)].a == 0)
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return icon;
}

}  // namespace

Bytes writeIco(const Image& image) {
  // The picture must be square because IconImage keeps a single size for both directions.
  if (image.format != Format::Icon || image.width > 255 || image.height > 255 ||
      image.width != image.height) {
    throw std::runtime_error(image.name + ": not an icon source");
  }
  std::vector<IconImage> images{paletteImage(image)};
  // The drawn picture stands first, unsampled; an equal entry in kIcoSizes is passed over so that
  // no second picture of that size joins it.
  for (int size : kIcoSizes) {
    if (size != image.width) images.push_back(resampledImage(image, size));
  }

  Bytes out;
  putLe16(out, 0);  // icon directory
  putLe16(out, 1);
  putLe16(out, static_cast<std::uint32_t>(images.size()));
  // Data starts behind the 6-byte header and the 16-byte entries: with three pictures at 6 + 48 =
  // 54. Each entry then moves the offset on by its own length, so the data loop below must keep
  // the same order.
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const IconImage& icon : images) {
    // A size of 256 does not fit the byte and becomes 0, which is how the format writes 256.
    out.push_back(static_cast<std::uint8_t>(icon.size));
    out.push_back(static_cast<std::uint8_t>(icon.size));
    out.push_back(0);  // 256 colours or more
    out.push_back(0);
    putLe16(out, 1);
    putLe16(out, static_cast<std::uint32_t>(icon.bitsPerPixel));
    putLe32(out, static_cast<std::uint32_t>(icon.data.size()));
    putLe32(out, offset);
    offset += static_cast<std::uint32_t>(icon.data.size());
  }
  for (const IconImage& icon : images) out.insert(out.end(), icon.data.begin(), icon.data.end());
  return out;
}

Bytes writeBmp(const Image& image) {
  if (image.format != Format::Bitmap || image.palette.size() != 2) {
    throw std::runtime_error(image.name + ": not a two-colour bitmap source");
  }
  const int stride = dibStride(image.width, 1);
  const auto imageBytes = static_cast<std::uint32_t>(stride * image.height);
  // File header, info header and two 4-byte palette entries: the bits start at byte 62.
  const std::uint32_t offset = 14 + 40 + 2 * 4;

  Bytes out;
  putText(out, "BM");
  putLe32(out, offset + imageBytes);
  putLe32(out, 0);
  putLe32(out, offset);
  putInfoHeader(out, image.width, image.height, 1, imageBytes, 2);
  putPaletteEntry(out, image.palette[0]);
  putPaletteEntry(out, image.palette[1]);
  for (int y = image.height - 1; y >= 0; --y) {
    Bytes row(stride, 0);
    for (int x = 0; x < image.width; ++x) {
      // A set bit selects the second palette entry, so the entries above must keep the order of
      // the image's indices.
      if (image.pixels[y * image.width + x] == 1) {
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace resgen
