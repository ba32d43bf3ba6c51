// Starts with many files on the command line, each timed from exec to the first
// sample on a private PulseAudio null sink.
#pragma once

#include <vector>

#include "bench/figures.h"

namespace bench {

// A collection's worth of real-size MP3s, from the disk (cold) and from memory (warm).
std::vector<Figure> realSizeStarts(const Environment& env);
// The big list of small MP3s, warm: the first sound, and the memory each entry
// costs once the start has settled.
std::vector<Figure> bigListStarts(const Environment& env);

}  // namespace bench
