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

}  // namespace desktop
