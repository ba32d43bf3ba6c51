// Which files the media commands open: the system chooses the device by the
// file's extension, so the table is ours to enforce (GStreamer would take
// anything it can recognise by content).
#pragma once

#include <string>

#include "platform/portable/media_formats.h"

namespace desktop {

// The row of the desktop build's media formats that the file's extension names
// (letter case aside); none for a name without one, or with another.
inline const portable::MediaFormat* mediaFormatOf(const std::string& path) {
  return portable::mediaFormatOf(path, platform::PathStyle::Posix, portable::Build::Desktop);
}

}  // namespace desktop
