// The player as the desktop's media controls see it: its media player object on
// the private session bus, driven by calls as an applet or playerctl makes them.
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QUrl>

#include "tests/desktop/command_output.h"
#include "tests/desktop/mpris_client.h"
#include "tests/desktop/player_fixture.h"

namespace desktop_test {
namespace {

// Every PropertiesChanged of the player, in the order they came.
class ChangeLog : public QObject {
  Q_OBJECT

 public:
  std::vector<QVariantMap> changes;
  std::vector<qlonglong> seeks;  // the positions Seeked told

 public slots:
  void changed(const QString& interface, const QVariantMap& values, const QStringList&) {
    if (interface == kMprisPlayer) changes.push_back(values);
  }
  void seeked(qlonglong position) { seeks.push_back(position); }
};

class MediaPlayerTest : public PlayerTest, public MprisClient {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    if (IsSkipped()) return;
    QDBusConnection::sessionBus().connect(QString(), kMprisPath, kDBusProperties,
                                          QStringLiteral("PropertiesChanged"), &log,
                                          SLOT(changed(QString, QVariantMap, QStringList)));
    QDBusConnection::sessionBus().connect(QString(), kMprisPath, kMprisPlayer,
                                          QStringLiteral("Seeked"), &log, SLOT(seeked(qlonglong)));
  }
  void TearDown() override {
    QDBusConnection::sessionBus().disconnect(QString(), kMprisPath, kMprisPlayer,
                                             QStringLiteral("Seeked"), &log,
                                             SLOT(seeked(qlonglong)));
    QDBusConnection::sessionBus().disconnect(QString(), kMprisPath, kDBusProperties,
                                             QStringLiteral("PropertiesChanged"), &log,
                                             SLOT(changed(QString, QVariantMap, QStringList)));
    PlayerTest::TearDown();
  }

  bool waitForName() {
    return host->waitFor([&] { return !status().isEmpty(); });
  }
  // The last PlaybackStatus the player announced.
  QString announcedStatus() {
    for (auto it = log.changes.rbegin(); it != log.changes.rend(); ++it)
      if (it->contains(QStringLiteral("PlaybackStatus")))
        return it->value(QStringLiteral("PlaybackStatus")).toString();
    return {};
  }
  qlonglong position() { return property(kMprisPlayer, "Position").toLongLong(); }
  bool setVolume(double volume) {
    return call(kDBusProperties, QStringLiteral("Set"),
                {kMprisPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(volume))})
               .type() == QDBusMessage::ReplyMessage;
  }
  QVariant announced(const char* name) {
    for (auto it = log.changes.rbegin(); it != log.changes.rend(); ++it)
      if (it->contains(QString::fromLatin1(name))) return it->value(QString::fromLatin1(name));
    return {};
  }
  // The loudest sample of the captured sound in [from, to) seconds.
  int peak(double from, double to) {
    const auto s = sound();
    int most = 0;
    for (auto i = static_cast<std::size_t>(from * kCaptureRate);
         i < s.size() && i < static_cast<std::size_t>(to * kCaptureRate); ++i)
      most = std::max(most, std::abs(static_cast<int>(s[i])));
    return most;
  }
  // Waits for a while of the player's own playing: as long as `seconds` of sound.
  void letPlay(double seconds) {
    const std::size_t want = sound().size() + static_cast<std::size_t>(seconds * kCaptureRate);
    host->waitFor([&] { return sound().size() >= want; });
  }

  ChangeLog log;
};

TEST_F(MediaPlayerTest, DescribesItselfAndTheTrack) {
  auto a = tone("first_song.wav", 440, 3.0);
  QProcess& p = startPlayer({a}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForName());
  const QString root = QStringLiteral("org.mpris.MediaPlayer2");
  QDBusMessage all = call(kDBusProperties, QStringLiteral("GetAll"), {root});
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage);
  QVariantMap r = asMap(all.arguments().first());
  EXPECT_EQ(r.value("Identity").toString(), "Sonvel");
  EXPECT_EQ(r.value("DesktopEntry").toString(), "sonvel");
  EXPECT_TRUE(r.value("CanQuit").toBool());
  EXPECT_FALSE(r.value("CanRaise").toBool());
  EXPECT_EQ(r.value("SupportedUriSchemes").toStringList(), QStringList{"file"});
  EXPECT_TRUE(r.value("SupportedMimeTypes").toStringList().contains("audio/mpeg"));

  QVariantMap m = asMap(property(kMprisPlayer, "Metadata"));
  EXPECT_EQ(m.value("xesam:title").toString(), "first song");
  EXPECT_EQ(m.value("xesam:url").toString(),
            QUrl::fromLocalFile(QString::fromStdString(a)).toString());
  EXPECT_EQ(m.value("mpris:length").toLongLong(), 3000000);
  EXPECT_TRUE(
      m.value("mpris:trackid").value<QDBusObjectPath>().path().startsWith("/org/sonvel/track/"));
  EXPECT_EQ(status(), "Playing");
  EXPECT_TRUE(property(kMprisPlayer, "CanPause").toBool());
  EXPECT_TRUE(property(kMprisPlayer, "CanPlay").toBool());

  if (haveTool("playerctl")) {
    EXPECT_NE(commandOutput("playerctl -l").find("sonvel"), std::string::npos);
    EXPECT_EQ(commandOutput("playerctl -p sonvel status"), "Playing\n");
    EXPECT_EQ(commandOutput("playerctl -p sonvel metadata xesam:title"), "first song\n");
    ASSERT_TRUE(run("playerctl -p sonvel pause"));
    EXPECT_TRUE(host->waitFor([&] { return status() == "Paused"; }));
  }
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// The calls run what the tray click and the menu run: the sound says so,
// and the status and the track follow, announced as they change.
TEST_F(MediaPlayerTest, PlayPauseNextAndPreviousDriveThePlayer) {
  auto a = tone("first.wav", 440, 3.0), b = tone("second.wav", 660, 3.0);
  QProcess& p = startPlayer({a, b}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForName());
  ASSERT_TRUE(waitForSoundOf(0.4));

  ASSERT_TRUE(command("PlayPause"));
  ASSERT_TRUE(host->waitFor([&] { return status() == "Paused"; }));
  EXPECT_TRUE(host->waitFor([&] { return announcedStatus() == "Paused"; }));
  ASSERT_TRUE(command("PlayPause"));
  ASSERT_TRUE(host->waitFor([&] { return status() == "Playing"; }));
  EXPECT_TRUE(host->waitFor([&] { return announcedStatus() == "Playing"; }));

  ASSERT_TRUE(command("Next"));
  ASSERT_TRUE(host->waitFor([&] { return title() == "second"; }));
  ASSERT_TRUE(host->waitFor([&] { return tonesHeard().size() >= 2; }));
  ASSERT_TRUE(command("Previous"));
  ASSERT_TRUE(host->waitFor([&] { return title() == "first"; }));
  ASSERT_TRUE(host->waitFor([&] { return tonesHeard().size() >= 3; }));
  EXPECT_EQ(tonesHeard(), (std::vector<int>{440, 660, 440}));
  auto announcedTitle = [&](const char* wanted) {
    return std::any_of(log.changes.begin(), log.changes.end(), [&](const QVariantMap& c) {
      return asMap(c.value("Metadata")).value("xesam:title").toString() == wanted;
    });
  };
  EXPECT_TRUE(announcedTitle("second"));
  EXPECT_TRUE(host->waitFor([&] { return announcedTitle("first"); }));

  // Stop is the end of the list; Play starts the current track again.
  ASSERT_TRUE(command("Stop"));
  ASSERT_TRUE(host->waitFor([&] { return status() == "Stopped"; }));
  EXPECT_FALSE(property(kMprisPlayer, "CanGoNext").toBool());
  ASSERT_TRUE(command("Play"));
  ASSERT_TRUE(host->waitFor([&] { return status() == "Playing"; }));
  EXPECT_EQ(title(), "first");

  // Quit is the menu's exit: the playlist is saved with the current item.
  ASSERT_TRUE(call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit"), {}).type() ==
              QDBusMessage::ReplyMessage);
  ASSERT_TRUE(host->waitFor([&] { return p.state() == QProcess::NotRunning; }));
  EXPECT_EQ(p.exitCode(), 0);
  std::string mru = file("mru.ini");
  EXPECT_NE(mru.find("Item=1"), std::string::npos) << mru;
  EXPECT_NE(mru.find("second.wav"), std::string::npos) << mru;
}

// The volume scales the sound itself, reads back as it was set, is told to the
// bus, and comes back at the next start from the settings file.
TEST_F(MediaPlayerTest, VolumeScalesTheSoundAndIsKept) {
  auto a = tone("loud.wav", 440, 4.0);
  QProcess& p = startPlayer({a}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForName());
  EXPECT_EQ(property(kMprisPlayer, "Volume").toDouble(), 1.0);
  ASSERT_TRUE(waitForSoundOf(1.0));
  const int full = peak(0.2, 0.9);
  ASSERT_GT(full, 8000);
  if (haveTool("playerctl")) {
    ASSERT_TRUE(run("playerctl -p sonvel volume 0.5"));
  } else {
    ASSERT_TRUE(setVolume(0.5));
  }
  EXPECT_TRUE(host->waitFor([&] { return announced("Volume").toDouble() == 0.5; }));
  EXPECT_EQ(property(kMprisPlayer, "Volume").toDouble(), 0.5);
  ASSERT_TRUE(waitForSoundOf(4.0));
  const double ratio = static_cast<double>(peak(3.0, 3.9)) / full;
  EXPECT_NEAR(ratio, 0.5, 0.05) << full;

  ASSERT_TRUE(setVolume(0.3));
  ASSERT_TRUE(host->waitFor([&] { return announced("Volume").toDouble() == 0.3; }));
  EXPECT_EQ(exitThroughMenu(p), 0);
  EXPECT_NE(file("mru.ini").find("Volume=30"), std::string::npos) << file("mru.ini");

  QProcess& again = startPlayer({});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForName());
  EXPECT_EQ(property(kMprisPlayer, "Volume").toDouble(), 0.3);
  EXPECT_EQ(exitThroughMenu(again), 0);
}

// The wheel over the exported item (Scroll, vertical) turns the volume 5 % a
// notch; the tooltip says so for a while, then names the track again.
TEST_F(MediaPlayerTest, ScrollOnTheItemTurnsTheVolume) {
  QProcess& p = startPlayer({tone("wheel.wav", 440, 6.0)}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForName());
  ASSERT_TRUE(host->waitFor([&] { return host->toolTip() == "wheel (0'06)"; }));
  EXPECT_TRUE(host->scroll(120, "horizontal"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->scroll(-120, "vertical"));
  ASSERT_TRUE(host->waitFor([&] { return announced("Volume").toDouble() == 0.85; }));
  EXPECT_EQ(property(kMprisPlayer, "Volume").toDouble(), 0.85);
  EXPECT_EQ(host->toolTip(), "Volume 85 %");
  EXPECT_TRUE(host->waitFor([&] { return host->toolTip() == "wheel (0'06)"; }));
  EXPECT_EQ(property(kMprisPlayer, "Volume").toDouble(), 0.85);
  EXPECT_EQ(exitThroughMenu(p), 0);
  EXPECT_NE(file("mru.ini").find("Volume=85"), std::string::npos) << file("mru.ini");
}

// Position is where the track is heard: it goes on while playing, holds while
// paused, and moves with Seek and SetPosition, each told by Seeked; a seek past
// the end ends the track as its end would.
TEST_F(MediaPlayerTest, PositionFollowsThePlayAndTheSeeks) {
  auto a = tone("long.wav", 440, 8.0), b = tone("after.wav", 660, 3.0);
  QProcess& p = startPlayer({a, b}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForName());
  EXPECT_TRUE(property(kMprisPlayer, "CanSeek").toBool());
  ASSERT_TRUE(host->waitFor([&] { return position() > 600000; }));
  EXPECT_LT(position(), 3000000);

  ASSERT_TRUE(command("Pause"));
  ASSERT_TRUE(host->waitFor([&] { return status() == "Paused"; }));
  const qlonglong held = position();
  waiter.waitFor([] { return false; }, 700);
  EXPECT_NEAR(position(), held, 20000);
  ASSERT_TRUE(command("Play"));
  EXPECT_TRUE(host->waitFor([&] { return position() > held + 300000; }));

  const QDBusObjectPath track =
      asMap(property(kMprisPlayer, "Metadata")).value("mpris:trackid").value<QDBusObjectPath>();
  ASSERT_EQ(call(kMprisPlayer, QStringLiteral("SetPosition"),
                 {QVariant::fromValue(track), qlonglong(5000000)})
                .type(),
            QDBusMessage::ReplyMessage);
  ASSERT_TRUE(host->waitFor([&] { return log.seeks.size() == 1; }));
  EXPECT_NEAR(log.seeks[0], 5000000, 100000);
  EXPECT_GE(position(), 4900000);

  ASSERT_EQ(call(kMprisPlayer, QStringLiteral("Seek"), {qlonglong(-3000000)}).type(),
            QDBusMessage::ReplyMessage);
  ASSERT_TRUE(host->waitFor([&] { return log.seeks.size() == 2; }));
  // Three seconds back from where it was heard when asked (5 s and a little).
  EXPECT_GE(log.seeks[1], 1900000);
  EXPECT_LT(log.seeks[1], 3000000);
  EXPECT_LT(position(), 3500000);

  // Paused, a seek moves the place it goes on from, and it stays paused.
  ASSERT_TRUE(command("Pause"));
  ASSERT_TRUE(host->waitFor([&] { return status() == "Paused"; }));
  ASSERT_EQ(call(kMprisPlayer, QStringLiteral("Seek"), {qlonglong(3000000)}).type(),
            QDBusMessage::ReplyMessage);
  ASSERT_TRUE(host->waitFor([&] { return log.seeks.size() == 3; }));
  EXPECT_EQ(status(), "Paused");
  const qlonglong moved = position();
  EXPECT_GT(moved, log.seeks[1] + 2500000);
  ASSERT_TRUE(command("Play"));
  EXPECT_TRUE(host->waitFor([&] { return position() > moved + 300000; }));

  ASSERT_EQ(call(kMprisPlayer, QStringLiteral("Seek"), {qlonglong(60000000)}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_TRUE(host->waitFor([&] { return title() == "after"; }));
  EXPECT_TRUE(host->waitFor([&] {
    return tonesHeard() == std::vector<int>{440, 660};
  })) << ::testing::PrintToString(tonesHeard());
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// The playing track's tags and cover reach the metadata (the cover as a file in
// the cache folder); a file whose tag claims 256 MB plays, titled by its name;
// the tooltip stays the file-name label.
TEST_F(MediaPlayerTest, TagsAndCoverReachTheMetadata) {
  if (!haveTool("lame")) GTEST_SKIP() << "lame makes the MP3s";
  auto mp3 = [&](const std::string& name, double hz) {
    const std::string wav = tone(name + ".wav", hz, 2.0),
                      path = (folder / (name + ".mp3")).string();
    EXPECT_TRUE(run("lame --quiet -b 64 '" + wav + "' '" + path + "'"));
    TagLib::MPEG::File(path.c_str()).strip();
    return path;
  };
  const std::string tagged = mp3("tagged_file", 440), broken = mp3("broken", 660);
  const TagLib::ByteVector cover("\x89PNG a cover", 13);
  {
    TagLib::MPEG::File f(tagged.c_str());
    TagLib::ID3v2::Tag* tag = f.ID3v2Tag(true);
    tag->setTitle("Tagged Title");
    tag->setArtist("The Artist");
    tag->setAlbum("The Album");
    auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
    picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    picture->setMimeType("image/png");
    picture->setPicture(cover);
    tag->addFrame(picture);
    f.save();
  }
  {
    std::ifstream in(broken, std::ios::binary);
    const std::string audio((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(broken, std::ios::binary | std::ios::trunc)
        << std::string("ID3\x04\0\0\x7F\x7F\x7F\x7F", 10) << audio;
  }
  extraEnv.emplace_back("XDG_CACHE_HOME", (folder / "cache").string());
  QProcess& p = startPlayer({tagged, broken}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForName());
  ASSERT_TRUE(host->waitFor([&] { return title() == "Tagged Title"; })) << title().toStdString();
  const QVariantMap m = asMap(property(kMprisPlayer, "Metadata"));
  EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"The Artist"});
  EXPECT_EQ(m.value("xesam:album").toString(), "The Album");
  const QUrl art(m.value("mpris:artUrl").toString());
  ASSERT_TRUE(art.isLocalFile()) << art.toString().toStdString();
  const fs::path artFile = art.toLocalFile().toStdString();
  EXPECT_EQ(artFile.parent_path(), folder / "cache" / "sonvel" / "art");
  std::ifstream in(artFile, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            std::string(cover.data(), cover.size()));
  EXPECT_EQ(host->toolTip(), "tagged file (0'02)");
  if (haveTool("playerctl")) {
    EXPECT_EQ(commandOutput("playerctl -p sonvel metadata xesam:artist"), "The Artist\n");
    EXPECT_EQ(commandOutput("playerctl -p sonvel metadata xesam:album"), "The Album\n");
  }
  ASSERT_TRUE(host->waitFor([&] { return title() == "broken"; }));
  EXPECT_FALSE(asMap(property(kMprisPlayer, "Metadata")).contains("mpris:artUrl"));
  EXPECT_TRUE(host->waitFor([&] {
    return tonesHeard() == std::vector<int>{440, 660};
  })) << ::testing::PrintToString(tonesHeard());
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// OpenUri takes a file's address as a second start takes the file: in the
// list's place, playing; an address of no file here changes nothing.
TEST_F(MediaPlayerTest, OpenUriPlaysTheFileItNames) {
  auto a = tone("first.wav", 440, 3.0), b = tone("named by address.wav", 660);
  QProcess& p = startPlayer({a}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForName());
  ASSERT_TRUE(host->waitFor([&] { return tonesHeard() == std::vector<int>{440}; }));
  const QString open = QStringLiteral("OpenUri");
  ASSERT_EQ(call(kMprisPlayer, open, {QStringLiteral("http://example.org/a.wav")}).type(),
            QDBusMessage::ReplyMessage);
  ASSERT_EQ(
      call(kMprisPlayer, open, {QUrl::fromLocalFile(QString::fromStdString(b)).toString()}).type(),
      QDBusMessage::ReplyMessage);
  ASSERT_TRUE(host->waitFor([&] { return title() == "named by address"; }));
  ASSERT_TRUE(host->waitFor([&] {
    return tonesHeard() == std::vector<int>{440, 660};
  })) << ::testing::PrintToString(tonesHeard());
  EXPECT_FALSE(host->findEntry("first (0'03)").has_value());
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// Another program holds the name: this instance takes one of its own.
TEST_F(MediaPlayerTest, TakesAnInstanceNameWhenTheNameIsTaken) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.registerService(kMprisName));
  QProcess& p = startPlayer({tone("second_player.wav", 440)});
  const QString own = kMprisName + QStringLiteral(".instance%1").arg(p.processId());
  ASSERT_TRUE(waitForItem());
  EXPECT_TRUE(host->waitFor([&] { return bus.interface()->isServiceRegistered(own).value(); }));
  bus.unregisterService(kMprisName);
  EXPECT_EQ(exitThroughMenu(p), 0);
}

}  // namespace
}  // namespace desktop_test

#include "mpris_e2e_test.moc"
