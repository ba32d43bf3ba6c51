/*
 * Works out a FLAC file's playing time from its STREAMINFO block alone, without decoding audio.
 * Any ID3v2 tags in front are skipped first.
 */
#include "platform/desktop/media/flac_length.h"

#include <cstring>

#include "platform/desktop/media/byte_order.h"
#include "platform/desktop/media/id3v2_tags.h"
#include "platform/desktop/media/time_units.h"

namespace desktop {

namespace {
constexpr std::size_t kMarker = 4, kBlockHeader = 4, kStreamInfo = 34;
constexpr int kStreamInfoType = 0;
}  // namespace

std::optional<std::int64_t> flacLengthMs(ByteWindow& bytes) {
  const std::uint64_t start = afterId3v2Tags(bytes);
  auto b = bytes.at(start, kMarker + kBlockHeader + kStreamInfo);
  if (b.size() < kMarker + kBlockHeader + kStreamInfo || std::memcmp(b.data(), "fLaC", 4) != 0)
    return std::nullopt;
  // STREAMINFO is the first metadata block.
  const std::uint8_t* block = b.data() + kMarker;
  // The top bit only flags the last metadata block, so it is masked off the type.
  if ((block[0] & 0x7F) != kStreamInfoType || bigEndian<3>(block + 1) < kStreamInfo)
    return std::nullopt;
  // Sample rate (20 bits), channels (3), bits per sample (5), total samples (36).
  const std::uint64_t packed = bigEndian<8>(block + kBlockHeader + 10);
  // The rate is the top 20 of 64 bits, hence the shift by 44; 441,000 samples at 44,100 make ten
  // seconds.
  const std::uint64_t rate = packed >> 44;
  const std::uint64_t samples = packed & ((std::uint64_t{1} << 36) - 1);
  // A total of 0 means the encoder did not know it.
  if (rate == 0 || samples == 0) return std::nullopt;
  return msOfUnits(samples, rate);
}

}  // namespace desktop
