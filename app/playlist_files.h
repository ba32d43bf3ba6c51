// Playlist files: .m3u, .m3u8 and .pls, read into the names they list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace sonvel {

enum class PlaylistKind { None, M3u, M3u8, Pls };

// By the extension, letter case aside.
PlaylistKind playlistKindOf(const std::string& path, platform::PathStyle style);

// The entries of a playlist file's bytes, in their order: for .m3u and .m3u8
// the lines that are not blank and not comments ("#", "#EXTINF" included); for
// .pls the FileN values in the order of N. Blanks around an entry go.
struct PlaylistEntries {
  std::vector<std::string> entries;
  // The entries are UTF-8 (a .m3u8, a UTF-8 byte-order mark, or anywhere but on
  // Windows); else in the system's ANSI code page. A .m3u or .pls that is not
  // valid UTF-8 is read as Latin-1 where texts are UTF-8.
  bool utf8 = true;
};
PlaylistEntries playlistEntries(std::string_view bytes, PlaylistKind kind,
                                platform::PathStyle style);

// The path an entry names, in this build's texts: a relative one taken against
// the playlist's folder, a file URL decoded, then normalised. None for an
// address that names no file of this computer (http..., a file URL of another
// machine) or a name this build's texts cannot hold.
std::optional<std::string> entryPath(const std::string& entry, bool utf8,
                                     const std::string& playlistFolder, platform::PathStyle style);

}  // namespace sonvel
