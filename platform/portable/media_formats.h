// The media formats the player plays, one row each. Every list of them reads
// this table: the extension rule of the media commands, the Open dialog's
// "Audio Files" patterns, the length readers and players of the desktop build,
// its MPRIS MIME types, the desktop entry's MimeType and the Windows
// installer's "Open with" types. The last two are made at configure time by
// cmake/media_formats.cmake, which reads the rows below: one row per line.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "runtime/text.h"

namespace portable {

// The builds that play files: the Windows program plays what the system's MCI
// plays, the desktop build what its GStreamer backend plays.
enum class Build { Windows, Desktop };
enum class Builds { All, DesktopOnly };

// How a file of the format is laid out: on the desktop it chooses the reader of
// its length and the way it is played.
enum class Container { Mpeg, Asf, Wave, Midi, Flac, Ogg, Mp4 };

struct MediaFormat {
  std::string_view extension;  // lower case, without the "."
  std::string_view mciDevice;  // the device type the system's extension table names; "" for none
  std::string_view mimeTypes;  // " " between them, the registered type first; "" for none
  Container container;
  Builds builds;      // the builds that play it
  bool inOpenDialog;  // one of the Open dialog's patterns and the installer's types

  constexpr bool playedBy(Build build) const {
    return builds == Builds::All || build == Build::Desktop;
  }
};

// clang-format off
inline constexpr MediaFormat kMediaFormats[] = {
  // extension MCI device   MIME types                     container        builds               Open dialog
  {"mp3",     "mpegvideo", "audio/mpeg",                   Container::Mpeg, Builds::All,         true},
  {"wma",     "mpegvideo", "audio/x-ms-wma",               Container::Asf,  Builds::All,         true},
  {"wav",     "waveaudio", "audio/x-wav audio/wav",        Container::Wave, Builds::All,         true},
  {"mid",     "sequencer", "audio/midi audio/x-midi",      Container::Midi, Builds::All,         true},
  {"midi",    "sequencer", "audio/midi audio/x-midi",      Container::Midi, Builds::All,         false},
  {"rmi",     "sequencer", "",                             Container::Midi, Builds::All,         false},
  // The system's MCI has no device of its own for these. An .mp4 is most often
  // a video: its sound is played, but the type is not claimed.
  {"flac",    "",          "audio/flac audio/x-flac",      Container::Flac, Builds::DesktopOnly, true},
  {"ogg",     "",          "audio/ogg audio/x-vorbis+ogg", Container::Ogg,  Builds::DesktopOnly, true},
  {"opus",    "",          "audio/ogg audio/x-opus+ogg",   Container::Ogg,  Builds::DesktopOnly, true},
  {"m4a",     "",          "audio/mp4 audio/x-m4a",        Container::Mp4,  Builds::DesktopOnly, true},
  {"mp4",     "",          "",                             Container::Mp4,  Builds::DesktopOnly, true},
};
// clang-format on

// The part after the last "." of the file-name part, in lower case; "" when the
// name has no "." (".mp3" has the extension "mp3").
inline std::string mediaExtension(std::string_view path, platform::PathStyle style) {
  const std::string_view separators =
      style == platform::PathStyle::Windows ? std::string_view("\\/:") : std::string_view("/");
  const auto nameStart = path.find_last_of(separators);
  const std::string_view name =
      nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return runtime::lowerAscii(std::string(name.substr(dot + 1)));
}

// The row of an extension (letter case aside) that `build` plays; none for the rest.
constexpr const MediaFormat* mediaFormatFor(std::string_view extension, Build build) {
  for (const MediaFormat& format : kMediaFormats) {
    if (format.playedBy(build) && runtime::equalIgnoringAsciiCase(format.extension, extension))
      return &format;
  }
  return nullptr;
}

inline const MediaFormat* mediaFormatOf(std::string_view path, platform::PathStyle style,
                                        Build build) {
  return mediaFormatFor(mediaExtension(path, style), build);
}

// Every MIME type of the formats `build` plays, each once, in the table's order.
inline std::vector<std::string> mimeTypesPlayedBy(Build build) {
  std::vector<std::string> types;
  for (const MediaFormat& format : kMediaFormats) {
    if (!format.playedBy(build)) continue;
    for (std::string_view rest = format.mimeTypes; !rest.empty();) {
      const std::size_t end = std::min(rest.find(' '), rest.size());
      std::string type(rest.substr(0, end));
      if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  return types;
}

// The Open dialog's patterns of the formats for which `plays(format)` holds:
// "*.mp3;*.wma;...".
template <typename Plays>
std::string openDialogPatterns(Plays plays) {
  std::string patterns;
  for (const MediaFormat& format : kMediaFormats) {
    if (!format.inOpenDialog || !plays(format)) continue;
    if (!patterns.empty()) patterns += ';';
    patterns += "*.";
    patterns += format.extension;
  }
  return patterns;
}

}  // namespace portable
