// What a file's own tags say of its track, read with TagLib: ID3v1 and ID3v2,
// Vorbis comments (FLAC, Ogg), MP4 atoms, ASF, RIFF INFO. A read costs a
// bounded number of bytes whatever the tags claim.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct TrackTags {
  std::string title, album, date;  // UTF-8; the date as the tag has it ("2001", "2001-05-03")
  std::vector<std::string> artists, albumArtists, genres;
  int trackNumber = 0, discNumber = 0;  // 0: none
  // The embedded cover (the front cover where there are several), and its type.
  std::vector<std::uint8_t> picture;
  std::string pictureMime;
  friend bool operator==(const TrackTags&, const TrackTags&) = default;
};

// Bytes a read takes from the file at most, and in one piece at most: a block
// the tags claim to be larger is cut, which the reader takes as a broken tag.
inline constexpr std::uint64_t kTagReadBudget = 64u << 20;
inline constexpr std::uint64_t kTagBlockLimit = 16u << 20;
// A larger picture is left out (it may have been cut).
inline constexpr std::size_t kLargestPicture = 8u << 20;

// None of the fields for a file without tags or one TagLib cannot read.
TrackTags readTrackTags(const std::string& path);

}  // namespace desktop
