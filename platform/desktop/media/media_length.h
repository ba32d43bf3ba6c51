// The length of a media file in milliseconds, as the media window reports it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

// 0 when the file cannot be opened. WAV, MIDI, MPEG audio, WMA, FLAC, Ogg and
// MP4 are read from the files' own headers (exact, and fast when a folder of
// files is measured); what they cannot tell goes through GStreamer's discovery,
// with a bound on its time.
std::int64_t mediaLengthMs(const std::string& path);
// The length from the file's own headers, from any thread; nothing when the file
// needs GStreamer's discovery (which mediaLengthMs adds).
std::optional<std::int64_t> headerLengthMs(const std::string& path);

}  // namespace desktop
