// The playing time of an MPEG audio file: from its Xing/Info (with the LAME
// delay and padding) or VBRI header when it has one and the file holds all the
// header counts, else by walking its frames.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/desktop/media/byte_window.h"

namespace desktop {

std::optional<std::int64_t> mp3LengthMs(ByteWindow& bytes);
std::optional<std::int64_t> mp3FileLengthMs(const std::string& path);
// True when the file holds MPEG audio frames (its first is found); quick.
bool mp3FileHasFrames(const std::string& path);

}  // namespace desktop
