// A palette image read from a pixel-art source, and the files made from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace resgen {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool transparent = false;
  friend bool operator==(const Colour&, const Colour&) = default;
};

enum class Format { Icon, Bitmap };

struct Image {
  std::string name;  // the resource name, from the file name
  Format format = Format::Icon;
  int width = 0, height = 0;
  std::vector<Colour> palette;
  std::vector<std::uint8_t> pixels;  // palette indices, top row first
  const Colour& at(int x, int y) const { return palette[pixels[y * width + x]]; }
};

using Bytes = std::vector<std::uint8_t>;

// Reads NAME.txt; throws std::runtime_error with the file and line on a fault.
Image readArt(const std::filesystem::path& file);

Bytes writeIco(const Image& image);  // 8 bits per pixel, 256-entry palette, AND mask
Bytes writeBmp(const Image& image);  // 1 bit per pixel, two-entry palette
// RGBA PNG of `size` x `size`, the image resampled by area.
Bytes writePng(const Image& image, int size);

inline constexpr int kPngSizes[] = {16, 22, 32, 48};

// Writes every file made from the sources in `artDir` into `outDir`; returns the file names.
std::vector<std::string> generateAll(const std::filesystem::path& artDir,
                                     const std::filesystem::path& outDir);

}  // namespace resgen
