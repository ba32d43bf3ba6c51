// The playing time of an ASF (WMA) file, from its file properties header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace desktop {

// True when the bytes begin with an ASF header object.
bool startsAsAsf(std::span<const std::uint8_t> bytes);
// The play duration less the preroll, which players do not play.
std::optional<std::int64_t> asfLengthMs(std::span<const std::uint8_t> header);
std::optional<std::int64_t> asfFileLengthMs(const std::string& path);

}  // namespace desktop
