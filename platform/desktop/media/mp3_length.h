// The playing time of an MPEG audio file: from its Xing/Info (with the LAME
// delay and padding) or VBRI header when it has one, else by walking its frames.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace desktop {

std::optional<std::int64_t> mp3LengthMs(std::span<const std::uint8_t> bytes);
std::optional<std::int64_t> mp3FileLengthMs(const std::string& path);

}  // namespace desktop
