/*
 * Decides which container a file is played as, from its format entry or its first bytes. The bytes
 * are matched against known markers after any ID3v2 tags, and the order of the tests settles
 * overlaps.
 */
#include "platform/desktop/media/played_container.h"

#include <cstring>
#include <string_view>

#include "platform/desktop/media/asf_length.h"
#include "platform/desktop/media/id3v2_tags.h"

namespace desktop {

namespace {
bool holds(std::span<const std::uint8_t> b, std::size_t at, std::string_view marker) {
  return b.size() >= at + marker.size() &&
         std::memcmp(b.data() + at, marker.data(), marker.size()) == 0;
}

// The bytes FF FB 90 pass; FF F1, as AAC in ADTS starts, fails because its layer bits are zero.
bool isMpegAudioFrame(std::span<const std::uint8_t> b) {
  // Frame sync, a layer, a bit rate and a sample rate that are not reserved.
  return b.size() >= 4 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x06) != 0 &&
         (b[2] & 0xF0) != 0xF0 && (b[2] & 0x0C) != 0x0C;
}
}  // namespace

std::optional<portable::Container> containerOfBytes(ByteWindow& bytes) {
  using portable::Container;
  const std::uint64_t afterTags = afterId3v2Tags(bytes);
  auto b = bytes.at(afterTags, 16);
  // Tested before the tag rule, so a FLAC file behind an ID3v2 tag is not taken for MPEG audio.
  if (holds(b, 0, "fLaC")) return Container::Flac;
  if (afterTags > 0 || isMpegAudioFrame(b)) return Container::Mpeg;  // ID3v2 is MP3's own tag
  if (holds(b, 0, "OggS")) return Container::Ogg;
  if (holds(b, 4, "ftyp")) return Container::Mp4;
  if (holds(b, 0, "MThd") || (holds(b, 0, "RIFF") && holds(b, 8, "RMID"))) return Container::Midi;
  if (holds(b, 0, "RIFF") && holds(b, 8, "WAVE")) return Container::Wave;
  if (startsAsAsf(b)) return Container::Asf;
  return std::nullopt;
}

portable::Container playedContainer(ByteWindow& bytes, const portable::MediaFormat& format) {
  // These formats keep the extension's container, and the bytes are not read.
  if (format.builds == portable::Builds::All) return format.container;
  return containerOfBytes(bytes).value_or(format.container);
}

}  // namespace desktop
