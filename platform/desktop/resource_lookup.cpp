#include "platform/desktop/resource_lookup.h"

#include "resources/resources.h"

namespace desktop {

std::optional<std::span<const std::uint8_t>> resourceBytes(const std::string& name,
                                                           platform::ImageType type) {
  auto kind = type == platform::ImageType::Icon ? resources::Kind::Icon : resources::Kind::Bitmap;
  if (auto bytes = resources::find(name, kind))
    return std::span<const std::uint8_t>(bytes->data(), bytes->size());
  return std::nullopt;
}

std::vector<std::span<const std::uint8_t>> resourcePngs(const std::string& name) {
  std::vector<std::span<const std::uint8_t>> out;
  for (int size : {16, 22, 32, 48})
    if (auto bytes = resources::find(name, resources::Kind::Png, size))
      out.emplace_back(bytes->data(), bytes->size());
  return out;
}

}  // namespace desktop
