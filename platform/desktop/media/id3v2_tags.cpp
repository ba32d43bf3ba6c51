/*
 * Steps over ID3v2 tags laid end to end, until ten bytes are not to be had or do not start with
 * "ID3".
 */
#include "platform/desktop/media/id3v2_tags.h"

#include <cstring>

namespace desktop {

std::uint64_t afterId3v2Tags(ByteWindow& bytes) {
  constexpr std::uint64_t kHeader = 10, kFooter = 10;
  std::uint64_t pos = 0;
  for (;;) {
    auto h = bytes.at(pos, kHeader);
    if (h.size() < kHeader || std::memcmp(h.data(), "ID3", 3) != 0) return pos;
    std::uint64_t size = 0;  // seven bits a byte
    // Size bytes 00 00 02 01 give 2 * 128 + 1 = 257.
    for (std::size_t i = 6; i < kHeader; ++i) size = (size << 7) | (h[i] & 0x7F);
    const bool footer = h[5] & 0x10;
    const std::uint64_t next = pos + kHeader + size + (footer ? kFooter : 0);
    if (next > bytes.size()) return pos + kHeader;
    pos = next;
  }
}

}  // namespace desktop
