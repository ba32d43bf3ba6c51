// Little helpers for laying out binary file formats.
#pragma once

#include <cstdint>
#include <string_view>

#include "image.h"

namespace resgen {

inline void putLe16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putLe32(Bytes& out, std::uint32_t v) {
  putLe16(out, v & 0xFFFF);
  putLe16(out, v >> 16);
}
inline void putBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
// Byte by byte: GCC 12 warns falsely about a range insert into an empty vector.
inline void putText(Bytes& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

// Bytes of one row of a Windows bitmap, padded to whole 32-bit words.
inline int dibStride(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

inline void putInfoHeader(Bytes& out, int width, int height, int bitsPerPixel,
                          std::uint32_t imageBytes, std::uint32_t coloursUsed) {
  putLe32(out, 40);
  putLe32(out, static_cast<std::uint32_t>(width));
  putLe32(out, static_cast<std::uint32_t>(height));
  putLe16(out, 1);
  putLe16(out, static_cast<std::uint32_t>(bitsPerPixel));
  putLe32(out, 0);  // no compression
  putLe32(out, imageBytes);
  putLe32(out, 0);
  putLe32(out, 0);
  putLe32(out, coloursUsed);
  putLe32(out, 0);
}

inline void putPaletteEntry(Bytes& out, const Colour& c) {
  out.push_back(c.b);
  out.push_back(c.g);
  out.push_back(c.r);
  out.push_back(0);
}

}  // namespace resgen
