// The playing time of a Standard MIDI File, from its tempo map.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace desktop {

// Formats 0 and 1 play their tracks together: the length runs to the last event
// of any track, with tempo changes from any track. Format 2 plays its tracks one
// after another. A RIFF "RMID" file is read through its "data" chunk.
std::optional<std::int64_t> midiLengthMs(std::span<const std::uint8_t> bytes);
std::optional<std::int64_t> midiFileLengthMs(const std::string& path);

}  // namespace desktop
