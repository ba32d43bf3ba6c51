// What the desktop's media controls are shown of the player: the values of the
// media player interfaces, made from the player's status alone.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop/media/track_tags.h"
#include "platform/platform.h"

namespace desktop::mpris {

inline constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
inline constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The track label without its length tail: "Name (3'07)" is "Name".
std::string trackTitle(const std::string& label);
// A file:// URL, percent-encoded.
QString fileUrl(const std::string& path);
QString playbackStatus(platform::PlayerStatus::State state);

// What the track's file says of it: its tags, and its cover as a file.
struct TrackDetails {
  TrackTags tags;
  std::string artPath;
};

// Metadata: trackid (an object path), length in microseconds, url, and the
// title with what else the tags hold; without a title in the tags, the track
// label without its length.
QVariantMap metadata(const platform::PlayerStatus& status, const QString& trackId,
                     const TrackDetails& details = {});
QVariantMap rootProperties();
// What is read at the moment of asking besides the status: where the track is
// heard (µs) and the volume as it was set (0 to 1).
struct PlayerNow {
  std::int64_t positionUs = 0;
  double volume = 1.0;
};
QVariantMap playerProperties(const platform::PlayerStatus& status, const QString& trackId,
                             const PlayerNow& now, const TrackDetails& details = {});
// Whether a seek means something now: a track with a length is open.
bool canSeek(const platform::PlayerStatus& status);
// The volume to show for a status: `asked` when it is what the player took of
// it (the player keeps whole percents), else the player's own.
double shownVolume(const platform::PlayerStatus& status, std::optional<double> asked);

// The player properties whose value differs between two statuses (the track
// counts as changed when its id does).
QStringList changedPlayerProperties(const platform::PlayerStatus& before,
                                    const QString& beforeTrack, const platform::PlayerStatus& after,
                                    const QString& afterTrack);

// The interfaces' introspection data.
QString introspection();

}  // namespace desktop::mpris
