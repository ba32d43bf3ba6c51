// The pictures embedded in the executable, by resource name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/platform.h"

namespace desktop {

// The file bytes (.ico, .bmp or .png) of the icon or bitmap resource `name`.
std::optional<std::span<const std::uint8_t>> resourceBytes(const std::string& name,
                                                           platform::ImageType type);

}  // namespace desktop
