// Embedded cover pictures as files that the desktop's media controls can show:
// one file per picture, named by a hash of its bytes, the newest ones kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

inline constexpr std::size_t kKeptCovers = 50;

// $XDG_CACHE_HOME/sonvel/art, else ~/.cache/sonvel/art; empty without either.
std::string coverArtFolder();

// The picture's file in `folder`, written when it is not there yet and marked
// as the newest; the oldest files beyond kKeptCovers go. None when it cannot be
// written.
std::optional<std::string> coverArtFile(const std::vector<std::uint8_t>& picture,
                                        const std::string& mime, const std::string& folder);

}  // namespace desktop
