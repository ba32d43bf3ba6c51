/*
 * Turns a player status, the track's details and the momentary position and volume into the values
 * that MPRIS clients read. The functions keep no state, so a caller may use them from whichever
 * thread holds the inputs. playerProperties builds the full set, while changedPlayerProperties
 * compares two statuses and returns names only, to be looked up in such a set. A property name
 * must therefore be spelled alike in both and in introspection, and the C++ type of a value
 * decides the D-Bus type that introspection has to declare.
 */
#include "platform/desktop/mpris_values.h"

#include <QDBusObjectPath>
#include <QUrl>
#include <cmath>

#include "platform/portable/media_formats.h"

namespace desktop::mpris {
namespace {

// Media controls take CanPlay and CanPause as whether there is a track at all,
// whatever it is doing: a player that says it cannot play while it plays is
// hidden by some of them. What the commands do in each state is the player's.
bool hasTrack(const platform::PlayerStatus& status) {
  return !status.path.empty() && static_cast<bool>(status.window);
}

QStringList supportedMimeTypes() {
  QStringList types;
  for (const std::string& type : portable::mimeTypesPlayedBy(portable::Build::Desktop))
    types << QString::fromStdString(type);
  return types;
}

}  // namespace

// Cuts at the last " (", so "Song (Live) (3'07)" keeps its "(Live)". A label that does not end in
// a bracket, such as "Song (Live", comes back whole. The text in the brackets is not examined, so
// the label is expected to end in its length.
std::string trackTitle(const std::string& label) {
  const std::size_t tail = label.rfind(" (");
  if (tail == std::string::npos || label.empty() || label.back() != ')') return label;
  return label.substr(0, tail);
}

QString fileUrl(const std::string& path) {
  return QString::fromLatin1(QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded());
}

QString playbackStatus(platform::PlayerStatus::State state) {
  using State = platform::PlayerStatus::State;
  switch (state) {
    case State::Playing:
      return QStringLiteral("Playing");
    case State::Paused:
      return QStringLiteral("Paused");
    case State::Stopped:
      break;
  }
  // Reached for Stopped and for a value outside the enumeration, so clients get one of the three
  // words MPRIS knows.
  return QStringLiteral("Stopped");
}

// With no file open the map holds the track id alone. Otherwise title and url are present, and the
// other keys appear only when there is something to say.
QVariantMap metadata(const platform::PlayerStatus& status, const QString& trackId,
                     const TrackDetails& details) {
  QVariantMap m;
  m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId)));
  if (status.path.empty()) return m;
  // A length that is not known is left out rather than shown as 0. The cast makes the product 64
  // bits wide: a track of 40 minutes is 2400000000 µs, more than a 32-bit int holds.
  if (status.lengthMs > 0)
    m.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(status.lengthMs) * 1000);
  const TrackTags& tags = details.tags;
  m.insert(QStringLiteral("xesam:title"),
           QString::fromStdString(tags.title.empty() ? trackTitle(status.label) : tags.title));
  m.insert(QStringLiteral("xesam:url"), fileUrl(status.path));
  // These three helpers leave a key out when its tag is empty or, for numbers, not above zero, so
  // a client can tell a missing tag by the missing key.
  auto text = [&](const char* key, const std::string& value) {
    if (!value.empty()) m.insert(QString::fromLatin1(key), QString::fromStdString(value));
  };
  auto texts = [&](const char* key, const std::vector<std::string>& values) {
    QStringList list;
    for (const std::string& v : values) list << QString::fromStdString(v);
    if (!list.isEmpty()) m.insert(QString::fromLatin1(key), list);
  };
  auto number = [&](const char* key, int value) {
    if (value > 0) m.insert(QString::fromLatin1(key), value);
  };
  texts("xesam:artist", tags.artists);
  text("xesam:album", tags.album);
  texts("xesam:albumArtist", tags.albumArtists);
  number("xesam:trackNumber", tags.trackNumber);
  number("xesam:discNumber", tags.discNumber);
  text("xesam:contentCreated", tags.date);
  texts("xesam:genre", tags.genres);
  if (!details.artPath.empty()) m.insert(QStringLiteral("mpris:artUrl"), fileUrl(details.artPath));
  return m;
}

// These values are fixed and have to agree with what PlayerObject does: Quit is carried out, Raise
// has no effect, and no track list interface is offered.
QVariantMap rootProperties() {
  return {
      {QStringLiteral("Identity"), QStringLiteral("Sonvel")},
      {QStringLiteral("DesktopEntry"), QStringLiteral("sonvel")},
      {QStringLiteral("CanQuit"), true},
      {QStringLiteral("CanRaise"), false},
      {QStringLiteral("HasTrackList"), false},
      {QStringLiteral("SupportedUriSchemes"), QStringList{QStringLiteral("file")}},
      {QStringLiteral("SupportedMimeTypes"), supportedMimeTypes()},
  };
}

// PlayerObject checks this before Seek and SetPosition as well, so the CanSeek that clients see
// and the seeks that are accepted follow one rule. A paused track can be sought in, a stopped one
// cannot.
bool canSeek(const platform::PlayerStatus& status) {
  return hasTrack(status) && status.device != 0 && status.lengthMs > 0 &&
         status.state != platform::PlayerStatus::State::Stopped;
}

// After a client asks for 0.456 the player holds 46, and 0.456 is shown, so the client's slider
// does not jump to 0.46. Once the volume is moved to 50 in the player, the two no longer match and
// 0.5 is shown.
double shownVolume(const platform::PlayerStatus& status, std::optional<double> asked) {
  if (asked && std::lround(*asked * 100) == status.volume) return *asked;
  return status.volume / 100.0;
}

// Rate and both its limits are 1.0, which tells clients that the speed cannot be changed. The cast
// of Position to qlonglong gives the D-Bus type x that introspection declares.
QVariantMap playerProperties(const platform::PlayerStatus& status, const QString& trackId,
                             const PlayerNow& now, const TrackDetails& details) {
  return {
      {QStringLiteral("PlaybackStatus"), playbackStatus(status.state)},
      {QStringLiteral("Metadata"), metadata(status, trackId, details)},
      {QStringLiteral("CanGoNext"), status.canGoNext},
      {QStringLiteral("CanGoPrevious"), status.canGoPrevious},
      {QStringLiteral("CanPlay"), hasTrack(status)},
      {QStringLiteral("CanPause"), hasTrack(status)},
      {QStringLiteral("CanSeek"), canSeek(status)},
      {QStringLiteral("CanControl"), static_cast<bool>(status.window)},
      {QStringLiteral("Rate"), 1.0},
      {QStringLiteral("MinimumRate"), 1.0},
      {QStringLiteral("MaximumRate"), 1.0},
      {QStringLiteral("Volume"), now.volume},
      {QStringLiteral("Position"), static_cast<qlonglong>(now.positionUs)},
  };
}

// Position is left out because it moves all the time while playing; jumps are told by the Seeked
// signal instead. The rates are constant and need no comparison.
QStringList changedPlayerProperties(const platform::PlayerStatus& before,
                                    const QString& beforeTrack, const platform::PlayerStatus& after,
                                    const QString& afterTrack) {
  QStringList changed;
  auto note = [&](bool differs, const char* name) {
    if (differs) changed << QString::fromLatin1(name);
  };
  note(before.state != after.state, "PlaybackStatus");
  // The id alone is not enough: when a length goes from 0 to 187000 ms for the same track,
  // Metadata has to be sent again.
  note(beforeTrack != afterTrack || before.label != after.label || before.path != after.path ||
           before.lengthMs != after.lengthMs,
       "Metadata");
  note(before.canGoNext != after.canGoNext, "CanGoNext");
  note(before.canGoPrevious != after.canGoPrevious, "CanGoPrevious");
  note(hasTrack(before) != hasTrack(after), "CanPlay");
  note(hasTrack(before) != hasTrack(after), "CanPause");
  // The window is compared as present or absent, since CanControl does not change when one window
  // replaces another.
  note(static_cast<bool>(before.window) != static_cast<bool>(after.window), "CanControl");
  note(canSeek(before) != canSeek(after), "CanSeek");
  note(before.volume != after.volume, "Volume");
  return changed;
}

// Holds interface elements only; Qt puts them into the node document when a client introspects.
// Nothing ties this text to the code, so a new property or method has to be added here by hand.
// Rate is declared writable, but a Set of it is answered without changing anything.
QString introspection() {
  return QStringLiteral(R"(<interface name="org.mpris.MediaPlayer2">
<method name="Raise"/>
<method name="Quit"/>
<property name="CanQuit" type="b" access="read"/>
<property name="CanRaise" type="b" access="read"/>
<property name="HasTrackList" type="b" access="read"/>
<property name="Identity" type="s" access="read"/>
<property name="DesktopEntry" type="s" access="read"/>
<property name="SupportedUriSchemes" type="as" access="read"/>
<property name="SupportedMimeTypes" type="as" access="read"/>
</interface>
<interface name="org.mpris.MediaPlayer2.Player">
<method name="Next"/>
<method name="Previous"/>
<method name="Pause"/>
<method name="PlayPause"/>
<method name="Stop"/>
<method name="Play"/>
<method name="Seek"><arg direction="in" type="x" name="Offset"/></method>
<method name="SetPosition"><arg direction="in" type="o" name="TrackId"/><arg direction="in" type="x" name="Position"/></method>
<method name="OpenUri"><arg direction="in" type="s" name="Uri"/></method>
<signal name="Seeked"><arg type="x" name="Position"/></signal>
<property name="PlaybackStatus" type="s" access="read"/>
<property name="Rate" type="d" access="readwrite"/>
<property name="Metadata" type="a{sv}" access="read"/>
<property name="Volume" type="d" access="readwrite"/>
<property name="Position" type="x" access="read"/>
<property name="MinimumRate" type="d" access="read"/>
<property name="MaximumRate" type="d" access="read"/>
<property name="CanGoNext" type="b" access="read"/>
<property name="CanGoPrevious" type="b" access="read"/>
<property name="CanPlay" type="b" access="read"/>
<property name="CanPause" type="b" access="read"/>
<property name="CanSeek" type="b" access="read"/>
<property name="CanControl" type="b" access="read"/>
</interface>
)");
}

}  // namespace desktop::mpris
