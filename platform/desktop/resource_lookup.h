// The pictures embedded in the executable, by resource name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace desktop {

// The file bytes (.ico, .bmp or .png) of the icon or bitmap resource `name`.
std::optional<std::span<const std::uint8_t>> resourceBytes(const std::string& name,
                                                           platform::ImageType type);

// The PNG renderings of an icon resource, at each size that is embedded.
std::vector<std::span<const std::uint8_t>> resourcePngs(const std::string& name);
// One PNG of `name` at `size` px, if embedded.
std::optional<std::span<const std::uint8_t>> resourcePng(const std::string& name, int size);

}  // namespace desktop
