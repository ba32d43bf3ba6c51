// What a file is played as. The formats that the system's MCI plays keep its
// rule: the extension chooses the device, which takes only its own kind. The
// formats that only the desktop plays go to GStreamer, which finds the type by
// content, so a file whose name promises another kind is read and played as
// what its bytes are.
#pragma once

#include <optional>

#include "platform/desktop/media/byte_window.h"
#include "platform/portable/media_formats.h"

namespace desktop {

// The container that the first bytes show; none for what they do not tell.
std::optional<portable::Container> containerOfBytes(ByteWindow& bytes);

portable::Container playedContainer(ByteWindow& bytes, const portable::MediaFormat& format);

}  // namespace desktop
