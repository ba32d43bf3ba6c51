// What the media controls are told of the player, from its status.
#include "platform/desktop/mpris_values.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>

namespace desktop_test {
namespace {

using platform::PlayerStatus;
using State = PlayerStatus::State;
namespace mpris = desktop::mpris;

TEST(MediaPlayerValues, TitleIsTheLabelWithoutItsLength) {
  // Only a length in brackets at the very end goes: "a (b) (12'34)" keeps its "(b)", and a label
  // without a complete length is returned as it is.
  const std::pair<std::string, std::string> cases[] = {
      {"alpha (0'01)", "alpha"},
      {"a (b) (12'34)", "a (b)"},
      {"Ünïcode name (3'07)", "Ünïcode name"},
      {"no length", "no length"},
      {"odd (tail", "odd (tail"},
      {"", ""},
  };
  for (const auto& [label, title] : cases) EXPECT_EQ(mpris::trackTitle(label), title) << label;
}

TEST(MediaPlayerValues, UrlIsPercentEncoded) {
  // A bare # or ? would start a fragment or a query and cut the path short, so both are encoded
  // while the slashes stay. Ü becomes two escapes, one for each of its UTF-8 bytes.
  const std::pair<std::string, QString> cases[] = {
      {"/music/a.mp3", "file:///music/a.mp3"},
      {"/music/two words#1?.wav", "file:///music/two%20words%231%3F.wav"},
      {"/music/Ü.mid", "file:///music/%C3%9C.mid"},
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(mpris::fileUrl(path), url) << path;
}

// The common starting point: a track playing with everything around it enabled. The tests alter
// single fields of a fresh copy, so a new value here shifts their expectations. The label and
// lengthMs agree: 3'07 is 187 s.
PlayerStatus playing() {
  PlayerStatus s;
  s.state = State::Playing;
  s.label = "song (3'07)";
  s.path = "/music/song.mp3";
  s.lengthMs = 187000;
  s.hasList = true;
  s.window = platform::Window{7};
  s.canPause = s.canStop = s.canGoNext = s.canGoPrevious = true;
  return s;
}

TEST(MediaPlayerValues, MetadataOfTheTrack) {
  QVariantMap m = mpris::metadata(playing(), "/org/sonvel/track/3");
  EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>().path(), "/org/sonvel/track/3");
  // MPRIS counts in microseconds, the status in milliseconds: 187000 * 1000.
  EXPECT_EQ(m.value("mpris:length").toLongLong(), 187000000);
  EXPECT_EQ(m.value("xesam:title").toString(), "song");
  EXPECT_EQ(m.value("xesam:url").toString(), "file:///music/song.mp3");
  // With no track, the title, address and length are left out altogether instead of being sent
  // empty; only the track id remains.
  PlayerStatus none;
  EXPECT_EQ(mpris::metadata(none, "/x").keys(), QStringList{"mpris:trackid"});
}

// What the tags hold goes under its xesam name; what they lack is left out.
TEST(MediaPlayerValues, MetadataOfTheTags) {
  mpris::TrackDetails d;
  d.tags.title = "Real Title";
  d.tags.artists = {"A", "B"};
  d.tags.albumArtists = {"C"};
  d.tags.album = "Album";
  d.tags.trackNumber = 4;
  d.tags.date = "2001-05-03";
  d.tags.genres = {"Jazz"};
  d.artPath = "/cache/sonvel/art/00ff.png";
  QVariantMap m = mpris::metadata(playing(), "/t", d);
  EXPECT_EQ(m.value("xesam:title").toString(), "Real Title");
  EXPECT_EQ(m.value("xesam:artist").toStringList(), (QStringList{"A", "B"}));
  EXPECT_EQ(m.value("xesam:albumArtist").toStringList(), QStringList{"C"});
  EXPECT_EQ(m.value("xesam:album").toString(), "Album");
  EXPECT_EQ(m.value("xesam:trackNumber").toInt(), 4);
  // No disc number was set in the tags, so the key itself must be missing, not present as 0.
  EXPECT_FALSE(m.contains("xesam:discNumber"));
  EXPECT_EQ(m.value("xesam:contentCreated").toString(), "2001-05-03");
  EXPECT_EQ(m.value("xesam:genre").toStringList(), QStringList{"Jazz"});
  EXPECT_EQ(m.value("mpris:artUrl").toString(), "file:///cache/sonvel/art/00ff.png");
  // The tag's title wins over the label; once it is empty, the title falls back to the label
  // without its length.
  d.tags.title.clear();
  EXPECT_EQ(mpris::metadata(playing(), "/t", d).value("xesam:title").toString(), "song");
}

// The volume read back is what a client set when the player took it, else the player's own.
TEST(MediaPlayerValues, VolumeReadsBackAsSet) {
  PlayerStatus s = playing();
  s.volume = 33;
  // The player holds whole percents, so a client's 0.333 is kept as 33. Its own figure is given
  // back as long as it still matches that percent; 0.5 would be 50, so the player's 0.33 is shown.
  EXPECT_EQ(mpris::shownVolume(s, std::nullopt), 0.33);
  EXPECT_EQ(mpris::shownVolume(s, 0.333), 0.333);
  EXPECT_EQ(mpris::shownVolume(s, 0.5), 0.33);  // the player went elsewhere since
}

TEST(MediaPlayerValues, PlayableWhateverTheStateWhileThereIsATrack) {
  // Only the state differs between the passes; a stopped player with a track still reports both as
  // true.
  for (State state : {State::Playing, State::Paused, State::Stopped}) {
    PlayerStatus s = playing();
    s.state = state;
    QVariantMap p = mpris::playerProperties(s, "/t", {});
    EXPECT_TRUE(p.value("CanPlay").toBool());
    EXPECT_TRUE(p.value("CanPause").toBool());
  }
  // A default status has no track and no list: the controls are off and the state reads as
  // Stopped.
  QVariantMap empty = mpris::playerProperties(PlayerStatus{}, "/t", {});
  EXPECT_FALSE(empty.value("CanPlay").toBool());
  EXPECT_FALSE(empty.value("CanControl").toBool());
  EXPECT_EQ(empty.value("PlaybackStatus").toString(), "Stopped");
}

TEST(MediaPlayerValues, ChangesNameWhatDiffers) {
  struct Case {
    const char* what;
    // Edits the status and the track id in place; the lambdas capture nothing, so they convert to
    // plain function pointers.
    void (*change)(PlayerStatus&, QString&);
    QStringList changed;
  };
  const Case cases[] = {
      {"nothing", [](PlayerStatus&, QString&) {}, {}},
      {"paused", [](PlayerStatus& s, QString&) { s.state = State::Paused; }, {"PlaybackStatus"}},
      {"next track",
       [](PlayerStatus& s, QString& t) {
         // The path and the track id both change, yet Metadata is named once.
         s.path = "/music/other.mp3";
         t = "/org/sonvel/track/2";
       },
       {"Metadata"}},
      {"length known", [](PlayerStatus& s, QString&) { s.lengthMs = 1; }, {"Metadata"}},
      {"device open", [](PlayerStatus& s, QString&) { s.device = 1; }, {"CanSeek"}},
      {"softer", [](PlayerStatus& s, QString&) { s.volume = 50; }, {"Volume"}},
      {"end of list",
       [](PlayerStatus& s, QString&) {
         // The track is still there, so CanPlay and CanPause are not among the changes.
         s.state = State::Stopped;
         s.canGoNext = s.canGoPrevious = false;
       },
       {"PlaybackStatus", "CanGoNext", "CanGoPrevious"}},
      {"no track",
       [](PlayerStatus& s, QString&) {
         // canPause is still set in the status, but CanPause drops all the same: it needs a track
         // too.
         s.path.clear();
         s.label.clear();
       },
       {"Metadata", "CanPlay", "CanPause"}},
  };
  for (const Case& c : cases) {
    PlayerStatus after = playing();
    QString track = "/org/sonvel/track/1";
    c.change(after, track);
    // The lists are compared in order, so the expected names must stand in the order the function
    // reports them.
    EXPECT_EQ(mpris::changedPlayerProperties(playing(), "/org/sonvel/track/1", after, track),
              c.changed)
        << c.what;
  }
}

}  // namespace
}  // namespace desktop_test
