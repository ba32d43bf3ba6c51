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

// A picture is a menu picture for the desktop: PNGs only, at the drawn size
// and at twice it (Scale2x, so that the pixel art keeps its edges).
enum class Format { Icon, Bitmap, Picture };

struct Image {
  std::string name;  // the resource name, from the file name (a picture's without "-SIZE")
  Format format = Format::Icon;
  int width = 0, height = 0;
  std::vector<Colour> palette;
  std::vector<std::uint8_t> pixels;  // palette indices, top row first
  const Colour& at(int x, int y) const { return palette[pixels[y * width + x]]; }
};

using Bytes = std::vector<std::uint8_t>;

// Reads NAME.txt; throws std::runtime_error with the file and line on a fault.
Image readArt(const std::filesystem::path& file);

// The icon at each of kIcoSizes: the drawn size as the 256-colour image (palette
// and AND mask), first, so that readers taking one image take that one; the other
// sizes resampled, 32 bits per pixel with alpha.
Bytes writeIco(const Image& image);
Bytes writeBmp(const Image& image);  // 1 bit per pixel, two-entry palette
// RGBA PNG of `size` x `size`, the image resampled by area.
Bytes writePng(const Image& image, int size);

inline constexpr int kPngSizes[] = {16, 22, 24, 32, 48};
// The sizes Windows asks for: small icons at 100, 125 and 150 % and large ones.
inline constexpr int kIcoSizes[] = {16, 20, 24, 32, 48};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};
// The image resampled by area to `size` x `size`, top row first.
std::vector<Rgba> resampled(const Image& image, int size);
// The image at twice its size by Scale2x: edges stay sharp and diagonals smooth.
Image scaledTwice(const Image& image);
// RGBA PNG of the image as drawn, pixel for pixel.
Bytes writeExactPng(const Image& image);

// Writes every file made from the sources in `artDir` into `outDir`; returns the file names.
std::vector<std::string> generateAll(const std::filesystem::path& artDir,
                                     const std::filesystem::path& outDir);

}  // namespace resgen
