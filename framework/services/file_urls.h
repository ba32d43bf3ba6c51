// Addresses of files (file:// URLs) as playlists and the desktop write them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tvx {

// Whether a text is an address with a scheme ("http://...", "file:..."), not a
// path. A drive letter ("C:\...") is no scheme.
bool isAddress(std::string_view text);

// The path a file URL names, its escapes decoded (the bytes of the address,
// UTF-8 by the rules of addresses): "file:///music/a%20b.mp3" and
// "file://localhost/music/a%20b.mp3" name "/music/a b.mp3"; on Windows
// "file:///C:/Music/a.mp3" names "C:/Music/a.mp3" and "file://server/share/a.mp3"
// the network path "//server/share/a.mp3". None for another kind of address,
// a file on another machine (POSIX), a bad escape or an escaped NUL.
std::optional<std::string> pathOfFileUrl(std::string_view url, platform::PathStyle style);

}  // namespace tvx
