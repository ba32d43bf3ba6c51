// ID3v2 tags, which some tools put before the audio of any kind of file.
#pragma once

#include <cstdint>

#include "platform/desktop/media/byte_window.h"

namespace desktop {

// Where the bytes after the ID3v2 tags at the start begin (0 without one). A
// tag that claims more than the file holds lies about its size: what follows
// is looked for right after its header.
std::uint64_t afterId3v2Tags(ByteWindow& bytes);

}  // namespace desktop
