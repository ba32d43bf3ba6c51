// PNG files for a desktop icon theme: RGBA, zlib stream of stored blocks.
#include <algorithm>
#include <array>

#include "byte_writer.h"

namespace resgen {
namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  // Built once, at the first call: the effect of eight single-bit steps for each byte value, so
  // the loop below handles a whole byte at a time.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const Bytes& data) {
  std::uint32_t a = 1, b = 0;
  for (auto byte : data) {
    // Reducing at each step keeps both sums below 65521, so each fits its 16-bit half of the
    // result. A single byte 1 gives a = 2 and b = 2, hence 0x00020002.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void putChunk(Bytes& out, std::string_view type, const Bytes& data) {
  putBe32(out, static_cast<std::uint32_t>(data.size()));
  // The length counts only the data, but the checksum covers the type as well, so the two are
  // joined first. For IEND the length is 0 and the checksum runs over the four type letters.
  Bytes body;
  putText(body, type);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  putBe32(out, crc32(body.data(), body.size()));
}

Bytes storedZlib(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  std::size_t pos = 0;
  // The body runs at least once, so empty input still gets the final block that the stream needs.
  do {
    // A stored block's length field has 16 bits. 70000 bytes become a block of 65535 with flag 0
    // and one of 4465 with flag 1.
    std::size_t length = std::min<std::size_t>(raw.size() - pos, 65535);
    bool last = pos + length == raw.size();
    out.push_back(last ? 1 : 0);
    putLe16(out, static_cast<std::uint32_t>(length));
    // The format requires the length's complement next to it, as a check for readers.
    putLe16(out, static_cast<std::uint32_t>(~length & 0xFFFF));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
               raw.begin() + static_cast<std::ptrdiff_t>(pos + length));
    pos += length;
  } while (pos < raw.size());
  putBe32(out, adler32(raw));
  return out;
}

}  // namespace

namespace {

// Expects width * height pixels, top row first. Each row takes 1 + 4 * width bytes: 65 for a width
// of 16.
Bytes pngOf(const std::vector<Rgba>& pixels, int width, int height) {
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      const Rgba& px = pixels[static_cast<std::size_t>(y * width + x)];
      raw.insert(raw.end(), {px.r, px.g, px.b, px.a});
    }
  }
  Bytes header;
  putBe32(header, static_cast<std::uint32_t>(width));
  putBe32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace

  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", storedZlib(raw));
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace

Bytes writePng(const Image& image, int size) { return pngOf(resampled(image, size), size, size); }

Bytes writeExactPng(const Image& image) {
  std::vector<Rgba> pixels;
  pixels.reserve(image.pixels.size());
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Colour& c = image.at(x, y);
      // Transparent pixels become all zero, so no palette colour lingers behind an alpha of 0.
      pixels.push_back(c.transparent ? Rgba{0, 0, 0, 0} : Rgba{c.r, c.g, c.b, 255});
    }
  return pngOf(pixels, image.width, image.height);
}

}  // namespace resgen
