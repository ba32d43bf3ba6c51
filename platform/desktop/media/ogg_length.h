// The playing time of an Ogg Vorbis, Opus or FLAC stream: the granule
// position of its last page, in samples (Opus: at 48 kHz, less its pre-skip).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/desktop/media/byte_window.h"

namespace desktop {

// Nothing for what is no Ogg file, holds another codec first, or has no
// whole page of its first stream near its end.
std::optional<std::int64_t> oggLengthMs(ByteWindow& bytes);

}  // namespace desktop
