// The player as the desktop's media controls see it: its media player object on
// the private session bus, driven by calls as an applet or playerctl makes them.
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QUrl>

#include "tests/desktop/mpris_client.h"
#include "tests/desktop/player_fixture.h"

namespace desktop_test {
namespace {

// Every PropertiesChanged of the player, in the order they came.
class ChangeLog : public QObject {
  Q_OBJECT

 public:
  std::vector<QVariantMap> changes;

 public slots:
  void changed(const QString& interface, const QVariantMap& values, const QStringList&) {
    if (interface == kMprisPlayer) changes.push_back(values);
  }
};

class MediaPlayerTest : public PlayerTest, public MprisClient {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    if (IsSkipped()) return;
    QDBusConnection::sessionBus().connect(QString(), kMprisPath, kDBusProperties,
                                          QStringLiteral("PropertiesChanged"), &log,
                                          SLOT(changed(QString, QVariantMap, QStringList)));
  }
  void TearDown() override {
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
  std::string output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> out(::popen(command.c_str(), "r"), &::pclose);
    std::string text;
    char buffer[256];
    while (out && std::fgets(buffer, sizeof buffer, out.get())) text += buffer;
    return text;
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
    EXPECT_NE(output("playerctl -l").find("sonvel"), std::string::npos);
    EXPECT_EQ(output("playerctl -p sonvel status"), "Playing\n");
    EXPECT_EQ(output("playerctl -p sonvel metadata xesam:title"), "first song\n");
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
