// Area resampling of a palette image, shared by the PNG and icon writers.
#include <algorithm>
#include <cstdint>

#include "image.h"

namespace resgen {
namespace {

// How much of source cell i, [i * size, (i + 1) * size), lies in [from, to):
// coordinates scaled by the target size, so that all of it stays in whole numbers
// and every machine makes the same bytes.
std::int64_t overlap(int i, std::int64_t size, std::int64_t from, std::int64_t to) {
  return std::max<std::int64_t>(0, std::min(to, (i + 1) * size) - std::max(from, i * size));
}

std::uint8_t divideRounded(std::int64_t numerator, std::int64_t denominator) {
  return static_cast<std::uint8_t>(
      std::clamp<std::int64_t>((numerator + denominator / 2) / denominator, 0, 255));
}

// Area resampling with colours weighted by opacity, so that transparent
// pixels do not darken the edges.
Rgba sample(const Image& image, int size, int dx, int dy) {
  const std::int64_t x0 = std::int64_t{dx} * image.width, x1 = x0 + image.width;
  const std::int64_t y0 = std::int64_t{dy} * image.height, y1 = y0 + image.height;
  std::int64_t r = 0, g = 0, b = 0, a = 0;
  for (int y = static_cast<int>(y0 / size); y < image.height && y * std::int64_t{size} < y1; ++y) {
    for (int x = static_cast<int>(x0 / size); x < image.width && x * std::int64_t{size} < x1; ++x) {
      const Colour& c = image.at(x, y);
      if (c.transparent) continue;
      std::int64_t w = overlap(x, size, x0, x1) * overlap(y, size, y0, y1);
      r += c.r * w;
      g += c.g * w;
      b += c.b * w;
      a += w;
    }
  }
  if (a == 0) return {0, 0, 0, 0};
  const std::int64_t area = std::int64_t{image.width} * image.height;
  return {divideRounded(r, a), divideRounded(g, a), divideRounded(b, a),
          divideRounded(255 * a, area)};
}

}  // namespace

std::vector<Rgba> resampled(const Image& image, int size) {
  std::vector<Rgba> pixels;
  pixels.reserve(static_cast<std::size_t>(size * size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) pixels.push_back(sample(image, size, x, y));
  }
  return pixels;
}

}  // namespace resgen

namespace resgen {

// Scale2x (EPX): each pixel becomes four; a corner takes the colour of its two
// neighbours where they agree and the pixel stands between other colours.
Image scaledTwice(const Image& image) {
  Image out = image;
  out.width = image.width * 2;
  out.height = image.height * 2;
  out.pixels.assign(static_cast<std::size_t>(out.width * out.height), 0);
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    return image.pixels[static_cast<std::size_t>(y * image.width + x)];
  };
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t p = at(x, y), up = at(x, y - 1), left = at(x - 1, y), right = at(x + 1, y),
                         down = at(x, y + 1);
      std::uint8_t corner[4] = {p, p, p, p};
      if (up != down && left != right) {
        if (left == up) corner[0] = up;
        if (up == right) corner[1] = right;
        if (left == down) corner[2] = left;
        if (down == right) corner[3] = down;
      }
      for (int i = 0; i < 4; ++i)
        out.pixels[static_cast<std::size_t>((y * 2 + i / 2) * out.width + x * 2 + i % 2)] =
            corner[i];
    }
  }
  return out;
}

}  // namespace resgen
