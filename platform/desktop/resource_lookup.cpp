/*
 * Finds embedded pictures by name and hands them out as spans, which own nothing and only view the
 * bytes that resources::find gives. A missing picture is an empty optional, not an error.
 */
#include "platform/desktop/resource_lookup.h"

#include "resources/resources.h"

namespace desktop {

std::optional<std::span<const std::uint8_t>> resourceBytes(const std::string& name,
                                                           platform::ImageType type) {
  // Any type other than Icon is looked up as a bitmap.
  auto kind = type == platform::ImageType::Icon ? resources::Kind::Icon : resources::Kind::Bitmap;
  if (auto bytes = resources::find(name, kind))
    return std::span<const std::uint8_t>(bytes->data(), bytes->size());
  return std::nullopt;
}

std::vector<std::span<const std::uint8_t>> resourcePngs(const std::string& name) {
  std::vector<std::span<const std::uint8_t>> out;
  // Smallest first; sizes that are not embedded are skipped, so the list can be shorter or empty.
  for (int size : {16, 22, 24, 32, 48})
    if (auto bytes = resourcePng(name, size)) out.push_back(*bytes);
  return out;
}

std::optional<std::span<const std::uint8_t>> resourcePng(const std::string& name, int size) {
  if (auto bytes = resources::find(name, resources::Kind::Png, size))
    return std::span<const std::uint8_t>(bytes->data(), bytes->size());
  return std::nullopt;
}

}  // namespace desktop
