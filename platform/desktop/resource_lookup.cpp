#include "platform/desktop/resource_lookup.h"

#ifdef SONVEL_HAVE_RESOURCES
#include "resources/resources.h"
#endif

namespace desktop {

std::optional<std::span<const std::uint8_t>> resourceBytes(const std::string& name,
                                                           platform::ImageType type) {
#ifdef SONVEL_HAVE_RESOURCES
  auto kind = type == platform::ImageType::Icon ? resources::Kind::Icon : resources::Kind::Bitmap;
  if (auto bytes = resources::find(name, kind))
    return std::span<const std::uint8_t>(bytes->data(), bytes->size());
#else
  (void)name;
  (void)type;
#endif
  return std::nullopt;
}

std::vector<std::span<const std::uint8_t>> resourcePngs(const std::string& name) {
  std::vector<std::span<const std::uint8_t>> out;
#ifdef SONVEL_HAVE_RESOURCES
  for (int size : {16, 22, 32, 48})
    if (auto bytes = resources::find(name, resources::Kind::Png, size))
      out.emplace_back(bytes->data(), bytes->size());
#else
  (void)name;
#endif
  return out;
}

}  // namespace desktop
