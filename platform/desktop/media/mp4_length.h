// The playing time of an MP4 (QuickTime) file: its first sound track's edit
// list, else that track's media header, else the movie header.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/desktop/media/byte_window.h"

namespace desktop {

// Nothing for what is no MP4 file, or one without a movie box that tells a
// length (a file cut before it, a fragmented file without its total).
std::optional<std::int64_t> mp4LengthMs(ByteWindow& bytes);

}  // namespace desktop
