// The media of the big-list figures, made once with sox and lame into a cache
// folder that outlives the run (SONVEL_BENCH_CACHE, else ~/.cache/sonvel-bench),
// and the page cache emptied of them or filled with them.
#pragma once

#include <string>
#include <vector>

namespace bench {

std::string cacheFolder();

// `count` copies of a 4-minute 192 kbit/s MP3 with an ID3v2 tag (5.8 MB each):
// files of a music collection's size.
std::vector<std::string> realSizeMp3s(int count);
// `count` copies of a 20-second 32 kbit/s mono MP3 (80 KB each).
std::vector<std::string> smallMp3s(int count);
// `count` entries that alternate between two 1-second WAV tones, 440 Hz and
// 660 Hz, so that every track change shows in the sound.
std::vector<std::string> alternatingTones(int count);

// Drops the files from the page cache (written back first): the next read
// comes from the disk.
void evict(const std::vector<std::string>& files);
// Reads the files whole, so that the next read comes from memory.
void warm(const std::vector<std::string>& files);

}  // namespace bench
