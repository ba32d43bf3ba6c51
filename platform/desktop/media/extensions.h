// Which files the media commands open: the system chooses the device by the
// file's extension, so the table is ours to enforce (GStreamer would take
// anything it can recognise by content).
#pragma once

#include <string>

namespace desktop {

enum class MediaKind { None, Mp3, Wma, Wav, Midi };

// The extension is the part after the last "." of the file-name part; the
// comparison ignores case. A name without one opens nothing.
MediaKind mediaKindOf(const std::string& path);

}  // namespace desktop
