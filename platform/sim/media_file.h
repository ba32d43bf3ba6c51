// Simulated media files: real files whose first line tells the simulated media
// layer what they are.
//
//   SONVEL-SIM-MEDIA 7000     plays for 7000 ms
//   SONVEL-SIM-MEDIA broken   exists but cannot be opened (length 0)
//   SONVEL-SIM-MEDIA mute     opens, measures 0, and cannot be played
//
// Any other content cannot be opened. Whether a file opens at all still depends
// on its extension (the MCI extension table).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct MediaContent {
  enum class Kind { Playable, Broken, Mute } kind = Kind::Playable;
  std::uint64_t lengthMs = 0;  // for Playable
};

// Writes (or rewrites) `path`; false when the file cannot be written.
bool writeMediaFile(const std::string& path, MediaContent content);
bool writeMediaFile(const std::string& path, std::uint64_t lengthMs);

// The first line of a file's content as a media description; none when it is not one.
std::optional<MediaContent> parseMediaContent(std::string_view content);
// Reads the file; none when it is missing or not a media description.
std::optional<MediaContent> readMediaFile(const std::string& path);

// The driver's word for it: "7000", "broken" or "mute"; none for anything else.
std::optional<MediaContent> mediaContentFromWord(std::string_view word);

}  // namespace sim
