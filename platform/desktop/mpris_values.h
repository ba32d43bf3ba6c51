// What the desktop's media controls are shown of the player: the values of the
// media player interfaces, made from the player's status alone.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <string>

#include "platform/platform.h"

namespace desktop::mpris {

inline constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
inline constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The track label without its length tail: "Name (3'07)" is "Name".
std::string trackTitle(const std::string& label);
// A file:// URL, percent-encoded.
QString fileUrl(const std::string& path);
QString playbackStatus(platform::PlayerStatus::State state);

// Metadata: trackid (an object path), length in microseconds, title and url.
QVariantMap metadata(const platform::PlayerStatus& status, const QString& trackId);
QVariantMap rootProperties();
QVariantMap playerProperties(const platform::PlayerStatus& status, const QString& trackId);

// The player properties whose value differs between two statuses (the track
// counts as changed when its id does).
QStringList changedPlayerProperties(const platform::PlayerStatus& before,
                                    const QString& beforeTrack, const platform::PlayerStatus& after,
                                    const QString& afterTrack);

// The interfaces' introspection data.
QString introspection();

}  // namespace desktop::mpris
