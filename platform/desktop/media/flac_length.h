// The playing time of a FLAC file: the total samples and the sample rate of
// its STREAMINFO block.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/desktop/media/byte_window.h"

namespace desktop {

// Nothing for what is no FLAC stream, or one whose length its header leaves
// unknown (a total of 0 samples, as a stream written live may have).
std::optional<std::int64_t> flacLengthMs(ByteWindow& bytes);

}  // namespace desktop
