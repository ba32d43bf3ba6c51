// The Windows build's image files: a 256-colour icon and a monochrome bitmap.
#include <stdexcept>

#include "byte_writer.h"

namespace resgen {

Bytes writeIco(const Image& image) {
  if (image.format != Format::Icon || image.width > 255 || image.height > 255) {
    throw std::runtime_error(image.name + ": not an icon source");
  }
  const int xorStride = dibStride(image.width, 8);
  const int andStride = dibStride(image.width, 1);
  const auto imageBytes = static_cast<std::uint32_t>((xorStride + andStride) * image.height);
  const std::uint32_t resourceBytes = 40 + 256 * 4 + imageBytes;

  Bytes out;
  putLe16(out, 0);  // icon directory
  putLe16(out, 1);
  putLe16(out, 1);
  out.push_back(static_cast<std::uint8_t>(image.width));
  out.push_back(static_cast<std::uint8_t>(image.height));
  out.push_back(0);  // 256 colours
  out.push_back(0);
  putLe16(out, 1);
  putLe16(out, 8);
  putLe32(out, resourceBytes);
  putLe32(out, 6 + 16);

  // The height counts the colour image and the mask together.
  putInfoHeader(out, image.width, image.height * 2, 8, imageBytes, 0);
  for (int i = 0; i < 256; ++i) {
    // Transparent pixels are black in the colour image and set in the mask.
    Colour c = i < static_cast<int>(image.palette.size()) && !image.palette[i].transparent
                   ? image.palette[i]
                   : Colour{};
    putPaletteEntry(out, c);
  }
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
      if (image.at(x, y).transparent) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

Bytes writeBmp(const Image& image) {
  if (image.format != Format::Bitmap || image.palette.size() != 2) {
    throw std::runtime_error(image.name + ": not a two-colour bitmap source");
  }
  const int stride = dibStride(image.width, 1);
  const auto imageBytes = static_cast<std::uint32_t>(stride * image.height);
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
      if (image.pixels[y * image.width + x] == 1) {
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace resgen
