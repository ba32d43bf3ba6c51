/*
 * Finds how long an ASF file plays by walking the objects in its header. The file reader loads at
 * most the first 64 KiB and hands them to the parser, which steps from object to object by their
 * stored sizes until it meets the file properties. No value comes back when the file cannot be
 * opened, begins differently or shows no such object in those bytes.
 */
#include "platform/desktop/media/asf_length.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace desktop {

namespace {
// GUIDs as they are stored (little-endian fields).
constexpr std::uint8_t kHeaderObject[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                            0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                              0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr std::size_t kHeaderRead = 64 * 1024;  // the file properties come early

std::uint64_t le64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
}  // namespace

bool startsAsAsf(std::span<const std::uint8_t> b) {
  return b.size() >= sizeof kHeaderObject &&
         std::memcmp(b.data(), kHeaderObject, sizeof kHeaderObject) == 0;
}

std::optional<std::int64_t> asfLengthMs(std::span<const std::uint8_t> b) {
  if (b.size() < 30 || !startsAsAsf(b)) return std::nullopt;
  std::size_t pos = 30;  // header object: GUID, size, object count, two reserved bytes
  while (pos + 24 <= b.size()) {
    std::uint64_t size = le64(b.data() + pos + 16);
    // A size below 24, the object's own GUID and size field, could leave the walk standing still
    // at 0.
    if (size < 24 || size > b.size() - pos) break;  // a lying size ends the walk
    if (std::memcmp(b.data() + pos, kFileProperties, 16) == 0) {
      // The last field read below is the eight bytes at offset 80, hence 88.
      if (pos + 88 > b.size()) break;
      std::uint64_t playDuration = le64(b.data() + pos + 64);  // 100 ns units
      std::uint64_t prerollMs = le64(b.data() + pos + 80);
      const std::uint64_t playMs = playDuration / 10000;
      // A duration of 50,000,000 units is 5000 ms; less a preroll of 3000 it gives 2000. The
      // comparison keeps the unsigned subtraction from wrapping.
      return playMs > prerollMs ? static_cast<std::int64_t>(playMs - prerollMs) : 0;
    }
    pos += static_cast<std::size_t>(size);
  }
  return std::nullopt;
}

std::optional<std::int64_t> asfFileLengthMs(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> header(kHeaderRead);
  header.resize(std::fread(header.data(), 1, header.size(), f));
  std::fclose(f);
  return asfLengthMs(header);
}

}  // namespace desktop
