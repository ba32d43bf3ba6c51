// Standard MIDI Files: the playing time from the tempo map, and the same music
// re-timed to one constant tempo.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace desktop {

// Larger than any MIDI file is (a file that size is refused like any other
// that cannot be played, and is not read).
inline constexpr std::uint64_t kMaxMidiFileBytes = 64ull << 20;

// Formats 0 and 1 play their tracks together: the length runs to the last event
// of any track, with tempo changes from any track. Format 2 plays its tracks one
// after another. A RIFF "RMID" file is read through its "data" chunk.
std::optional<std::int64_t> midiLengthMs(std::span<const std::uint8_t> bytes);
std::optional<std::int64_t> midiFileLengthMs(const std::string& path);

// A format-0 file with one tempo whose events fall at the times the original's
// tempo map gives them. GStreamer's MIDI parser times every event by the last
// tempo it has seen, so a file with tempo changes plays at the wrong speed
// through it; the re-timed file plays right.
std::optional<std::vector<std::uint8_t>> constantTempoMidi(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> constantTempoMidiFile(const std::string& path);

}  // namespace desktop
