// Track changes in the running program, on a private PulseAudio null sink:
// with 2, 1 000 and the big list's number of entries (1-second WAV tones that
// alternate between two pitches), the silence from the end of one track to the
// next track's first sample, and the program's CPU time per change.
#pragma once

#include <vector>

#include "bench/figures.h"

namespace bench {

std::vector<Figure> trackChangesInPlayer(const Environment& env);

}  // namespace bench
