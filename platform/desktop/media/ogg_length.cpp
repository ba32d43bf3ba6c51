#include "platform/desktop/media/ogg_length.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/desktop/media/byte_order.h"
#include "platform/desktop/media/time_units.h"

namespace desktop {

namespace {
constexpr std::size_t kPageHeader = 27;  // before the segment table
constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};
constexpr std::uint64_t kOpusRate = 48000;
// The last page is looked for this far from the end: a page holds at most
// 65 307 bytes, and tags or junk may follow the stream.
constexpr std::uint64_t kEndSearch = 1 << 20;
// Markers of the stream checked at most: each check reads a page, and bytes
// made of markers must not keep the reader busy.
constexpr int kMostChecks = 64;
constexpr std::uint64_t kMostStreams = 16;  // first pages looked at for the sound's

struct Page {
  std::uint64_t granule = 0;
  std::uint32_t serial = 0;
  bool starts = false;  // the first page of its stream
  std::size_t headerSize = 0, bodySize = 0;
};

// The stream's CRC-32 (polynomial 0x04C11DB7, not reflected, no final xor).
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  return table;
}();

std::uint32_t crcOf(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ b) & 0xFF];
  return crc;
}

// The page whose header starts at `pos`, when all of it is in the file and its
// checksum holds.
std::optional<Page> pageAt(ByteWindow& bytes, std::uint64_t pos) {
  auto h = bytes.at(pos, kPageHeader + 255);
  if (h.size() < kPageHeader || std::memcmp(h.data(), "OggS", 4) != 0 || h[4] != 0)
    return std::nullopt;
  Page page;
  page.starts = h[5] & 0x02;
  page.granule = littleEndian<8>(h.data() + 6);
  page.serial = static_cast<std::uint32_t>(littleEndian<4>(h.data() + 14));
  const auto stored = static_cast<std::uint32_t>(littleEndian<4>(h.data() + 22));
  const std::size_t segments = h[26];
  page.headerSize = kPageHeader + segments;
  if (h.size() < page.headerSize) return std::nullopt;
  for (std::size_t i = 0; i < segments; ++i) page.bodySize += h[kPageHeader + i];
  if (bytes.size() - pos < page.headerSize + page.bodySize) return std::nullopt;  // cut short

  std::array<std::uint8_t, kPageHeader + 255> header{};
  std::memcpy(header.data(), h.data(), page.headerSize);
  std::memset(header.data() + 22, 0, 4);  // the checksum counts itself as zeros
  std::uint32_t crc = crcOf(0, std::span(header.data(), page.headerSize));
  crc = crcOf(crc, bytes.at(pos + page.headerSize, page.bodySize));
  if (crc != stored) return std::nullopt;
  return page;
}

// How the stream's codec counts its granules: samples at `rate`, the first
// `skip` of which are not played.
struct Clock {
  std::uint64_t rate = 0;
  std::uint64_t skip = 0;
};

// From the first packet of the stream, which its first page holds.
std::optional<Clock> clockOf(std::span<const std::uint8_t> packet) {
  auto starts = [&](const char* marker, std::size_t n) {
    return packet.size() >= n && std::memcmp(packet.data(), marker, n) == 0;
  };
  if (starts("\x01vorbis", 7) && packet.size() >= 16)
    return Clock{littleEndian<4>(packet.data() + 12), 0};
  if (starts("OpusHead", 8) && packet.size() >= 12)
    return Clock{kOpusRate, littleEndian<2>(packet.data() + 10)};
  // FLAC in Ogg: its STREAMINFO follows the mapping header and "fLaC".
  if (starts("\177FLAC", 5) && packet.size() >= 13 + 4 + 18)
    return Clock{bigEndian<3>(packet.data() + 13 + 4 + 10) >> 4, 0};
  return std::nullopt;
}
}  // namespace

std::optional<std::int64_t> oggLengthMs(ByteWindow& bytes) {
  // The streams' first pages come first: the sound is the first one whose
  // codec is known (a skeleton or a picture may come before it).
  std::optional<Page> first;
  std::optional<Clock> clock;
  for (std::uint64_t pos = 0, streams = 0; !clock; ++streams) {
    first = pageAt(bytes, pos);
    if (!first || !first->starts || streams == kMostStreams) return std::nullopt;
    clock = clockOf(bytes.at(pos + first->headerSize, first->bodySize));
    pos += first->headerSize + first->bodySize;
  }
  if (clock->rate == 0) return std::nullopt;

  // Backwards from the end, one window at a time, to the last page of the
  // sound's stream that ends a packet.
  const std::uint64_t size = bytes.size();
  const std::uint64_t lowest = size > kEndSearch ? size - kEndSearch : 0;
  std::uint64_t end = size;  // of the stretch still to search
  int checks = 0;
  while (end > lowest && checks < kMostChecks) {
    const std::uint64_t from =
        end - lowest > ByteWindow::kWindow ? end - ByteWindow::kWindow : lowest;
    auto window = bytes.at(from, static_cast<std::size_t>(end - from));
    // Offsets, last first: a page found is checked in another look.
    std::vector<std::uint64_t> marks;
    for (std::size_t i = window.size(); i >= 4; --i)
      if (std::memcmp(window.data() + i - 4, "OggS", 4) == 0) marks.push_back(from + i - 4);
    for (std::uint64_t at : marks) {
      if (++checks > kMostChecks) return std::nullopt;
      auto page = pageAt(bytes, at);
      if (!page || page->serial != first->serial || page->granule == kNoGranule) continue;
      const std::uint64_t played = page->granule > clock->skip ? page->granule - clock->skip : 0;
      return msOfUnits(played, clock->rate);
    }
    // A marker cut by the window's start is found in the next one.
    end = from + std::min<std::uint64_t>(3, end - from);
    if (from == lowest) break;
  }
  return std::nullopt;
}

}  // namespace desktop
