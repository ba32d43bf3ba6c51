// The whole program on the desktop backend: a private X server and session bus,
// our test tray host, and the sound captured through SONVEL_AUDIO_SINK.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/desktop/command_output.h"
#include "tests/desktop/mpris_client.h"
#include "tests/desktop/player_fixture.h"

namespace fs = std::filesystem;

namespace desktop_test {
namespace {

// What the exported menu tells a host of its changes.
class MenuSignals : public QObject {
  Q_OBJECT

 public:
  bool layoutUpdated = false;
  std::map<int, int> toggleStates;  // by item id, from ItemsPropertiesUpdated

 public slots:
  void layout(const QDBusMessage&) { layoutUpdated = true; }
  void properties(const QDBusMessage& m) {
    const QDBusArgument updated = m.arguments().value(0).value<QDBusArgument>();
    updated.beginArray();
    while (!updated.atEnd()) {
      int id = 0;
      QVariantMap values;
      updated.beginStructure();
      updated >> id >> values;
      updated.endStructure();
      if (values.contains(QStringLiteral("toggle-state")))
        toggleStates[id] = values.value(QStringLiteral("toggle-state")).toInt();
    }
    updated.endArray();
  }
};

TEST_F(PlayerTest, PlaysTheFilesInOrderShowsTheTrackAndSavesThePlaylistAtExit) {
  auto a = tone("alpha.wav", 440), b = tone("beta.wav", 660), c = tone("gamma.wav", 880);
  QProcess& p = startPlayer({a, b, c});
  ASSERT_TRUE(waitForItem());
  EXPECT_EQ(host->iconWidth() > 0, true);
  ASSERT_TRUE(waitForSoundOf(3.0));
  EXPECT_EQ(tonesHeard(), (std::vector<int>{440, 660, 880}));
  EXPECT_TRUE(host->findEntry("alpha (0'01)").has_value());
  auto tip = host->toolTip();  // the end of the list
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->rfind("Stop", 0), 0u) << *tip;
  EXPECT_EQ(exitThroughMenu(p), 0);
  std::string mru = file("mru.ini");
  EXPECT_NE(mru.find("alpha.wav"), std::string::npos) << mru;
  EXPECT_NE(mru.find("gamma.wav"), std::string::npos) << mru;
}

TEST_F(PlayerTest, ABrokenFileIsSkipped) {
  auto a = tone("one.wav", 440), c = tone("three.wav", 880);
  std::string broken = (folder / "two.mp3").string();
  std::ofstream(broken) << std::string(5000, '\x33');
  QProcess& p = startPlayer({a, broken, c});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForSoundOf(2.0));
  EXPECT_EQ(tonesHeard(), (std::vector<int>{440, 880}));
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// The first entries cannot be played (no such file; no player for the kind):
// the start skips on and the third one is heard, named as it was given.
TEST_F(PlayerTest, AStartWhoseFirstEntriesCannotPlaySkipsToOneThatCan) {
  tone("tone.wav", 660);
  std::ofstream(folder / "notaudio.txt") << "just words\n";
  QProcess& p = startPlayer({"./x.ogg", "./notaudio.txt", "./tone.wav"});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForSoundOf(1.0));
  EXPECT_EQ(tonesHeard(), (std::vector<int>{660}));
  EXPECT_TRUE(host->findEntry("tone (0'01)").has_value());
  EXPECT_EQ(exitThroughMenu(p), 0);
  std::string mru = file("mru.ini");
  EXPECT_NE(mru.find((folder / "tone.wav").string()), std::string::npos) << mru;
}

// What names nothing the player can take is skipped with a line on standard
// error (a folder without a file to play too); an empty argument is passed over.
TEST_F(PlayerTest, SkippedArgumentsAreNamedOnStandardError) {
  fs::create_directories(folder / "a folder");
  captureErrors = true;
  QProcess& p = startPlayer(
      {"missing.mp3", "", (folder / "a folder").string(), "/dev/null", tone("ok.wav", 440)});
  ASSERT_TRUE(waitForItem());
  EXPECT_EQ(exitThroughMenu(p), 0);
  QStringList lines = QString::fromUtf8(p.readAllStandardError()).split('\n');
  lines = lines.filter(QStringLiteral("sonvel: skipped"));
  EXPECT_EQ(lines, (QStringList{"sonvel: skipped missing.mp3: no such file",
                                "sonvel: skipped " +
                                    QString::fromStdString((folder / "a folder").string()) +
                                    ": no file to play in it",
                                "sonvel: skipped /dev/null: not a file"}));
}

// A "&" in a file name is shown as it is in the exported menu, not taken for
// the mark of an access key.
TEST_F(PlayerTest, AnAmpersandInANameShowsInTheExportedMenu) {
  QProcess& p = startPlayer(
      {tone("Tom & Jerry & Spike.wav", 440, 3.0), tone("<b>&amp;.wav", 550, 3.0)}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(host->waitFor([&] { return host->findShownEntry("<b>&amp; (0'03)").has_value(); }));
  EXPECT_TRUE(host->findShownEntry("Tom & Jerry & Spike (0'03)").has_value());
  EXPECT_TRUE(host->findShownEntry("Exit").has_value());  // the access keys stay
  auto tip = host->toolTip();
  ASSERT_TRUE(tip);
  EXPECT_EQ(*tip, "Tom & Jerry & Spike (0'03)");
  EXPECT_EQ(exitThroughMenu(p), 0);
}

TEST_F(PlayerTest, WithoutItsMediaModuleItStaysUpSilentAndSaysWhy) {
  auto a = tone("one.wav", 440);
  fs::remove(folder / fs::path(SONVEL_MEDIA_MODULE).filename());
  captureErrors = true;
  QProcess& p = startPlayer({a});
  ASSERT_TRUE(waitForItem());
  EXPECT_TRUE(host->findEntry("one (0'01)").has_value());  // lengths come from the headers
  EXPECT_FALSE(host->waitFor([&] { return !sound().empty(); }, 1500));
  EXPECT_EQ(exitThroughMenu(p), 0);
  EXPECT_NE(p.readAllStandardError().indexOf("cannot load sonvel-gstreamer.so"), -1);
}

// A second start without names changes nothing and says that one runs.
TEST_F(PlayerTest, ASecondStartWithoutNamesSaysOneRunsAndTheFirstPlaysOn) {
  auto a = tone("long.wav", 440, 3.0);
  QProcess& first = startPlayer({a}, true);
  ASSERT_TRUE(waitForItem());
  auto tip = host->toolTip();
  ASSERT_TRUE(tip);
  EXPECT_EQ(*tip, "long (0'03)");
  captureErrors = true;
  QProcess& second = startPlayer({});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardError().toStdString(), "sonvel: already running\n");
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(host->items().size(), 1);
  EXPECT_EQ(host->toolTip(), "long (0'03)");
  EXPECT_EQ(exitThroughMenu(first), 0);
}

// A second start with a folder while the first plays: the first takes the
// folder's files in its list's place and plays them, its tooltip naming each.
TEST_F(PlayerTest, ASecondStartHandsItsFolderToTheFirstWhichPlaysIt) {
  auto a = tone("long.wav", 440, 3.0);
  fs::create_directories(folder / "album" / "disc");
  tone("album/disc/b.wav", 880);
  tone("album/a.wav", 660);
  QProcess& first = startPlayer({a}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(host->waitFor([&] { return tonesHeard() == std::vector<int>{440}; }));
  captureErrors = true;
  QProcess& second = startPlayer({"album"});  // a bare name, found in the start folder
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardError().toStdString(), "");
  ASSERT_TRUE(host->waitFor([&] { return host->toolTip() == "a (0'01)"; }));
  EXPECT_TRUE(host->findEntry("b (0'01)").has_value());
  EXPECT_FALSE(host->findEntry("long (0'03)").has_value());
  ASSERT_TRUE(host->waitFor([&] { return host->toolTip() == "b (0'01)"; }));
  ASSERT_TRUE(host->waitFor([&] {
    return tonesHeard() == std::vector<int>{440, 660, 880};
  })) << ::testing::PrintToString(tonesHeard());
  EXPECT_EQ(exitThroughMenu(first), 0);
  std::string mru = file("mru.ini");
  EXPECT_NE(mru.find((folder / "album" / "a.wav").string()), std::string::npos) << mru;
}

// A restart without files plays the kept list's current track at once; after
// its end a left click plays it again. The click waits for that end: one
// while the track still starts would pause it.
TEST_F(PlayerTest, ARestartWithoutFilesPlaysTheKeptTrackAndAClickAfterItsEndPlaysItAgain) {
  auto a = tone("kept.wav", 660);
  QProcess& p = startPlayer({a});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForSoundOf(1.0));
  EXPECT_EQ(exitThroughMenu(p), 0);
  fs::remove(folder / "sound.raw");
  host = std::make_unique<SniHost>(QDBusConnection::sessionBus());
  QDBusConnection::sessionBus().unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
  QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
  ASSERT_TRUE(host->start());
  QProcess& again = startPlayer({});
  ASSERT_TRUE(waitForItem());
  EXPECT_TRUE(host->findEntry("kept (0'01)").has_value());
  ASSERT_TRUE(host->waitFor([&] { return host->toolTip() == "Stop"; }));
  ASSERT_TRUE(waitForSoundOf(1.0));
  ASSERT_TRUE(host->activate());
  ASSERT_TRUE(waitForSoundOf(2.0));  // the track once more
  EXPECT_EQ(tonesHeard(), (std::vector<int>{660}));
  EXPECT_EQ(exitThroughMenu(again), 0);
}

// A track change moves the exported check mark in place: the host hears the
// two items' new states and is not sent to read the layout again.
TEST_F(PlayerTest, ATrackChangeMovesTheExportedCheckMarkInPlace) {
  QProcess& p = startPlayer({tone("one.wav", 440, 2.0), tone("two.wav", 660)}, true);
  ASSERT_TRUE(waitForItem());
  auto checked = [&](const char* label) {
    auto entry = host->findEntry(label);
    return entry && entry->checked;
  };
  ASSERT_TRUE(host->waitFor([&] { return checked("one (0'02)"); }));
  MenuSignals told;
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString path = QString::fromStdString(host->menuPath());
  const QString menu = QStringLiteral("com.canonical.dbusmenu");
  ASSERT_TRUE(bus.connect(QString(), path, menu, QStringLiteral("LayoutUpdated"), &told,
                          SLOT(layout(QDBusMessage))));
  ASSERT_TRUE(bus.connect(QString(), path, menu, QStringLiteral("ItemsPropertiesUpdated"), &told,
                          SLOT(properties(QDBusMessage))));
  const int one = host->findEntry("one (0'02)")->id, two = host->findEntry("two (0'01)")->id;
  ASSERT_TRUE(host->waitFor([&] { return told.toggleStates.count(two) != 0; }));
  EXPECT_EQ(told.toggleStates[one], 0);
  EXPECT_EQ(told.toggleStates[two], 1);
  EXPECT_FALSE(told.layoutUpdated);
  EXPECT_FALSE(checked("one (0'02)"));  // what the host reads agrees
  EXPECT_TRUE(checked("two (0'01)"));
  bus.disconnect(QString(), path, menu, QStringLiteral("LayoutUpdated"), &told,
                 SLOT(layout(QDBusMessage)));
  bus.disconnect(QString(), path, menu, QStringLiteral("ItemsPropertiesUpdated"), &told,
                 SLOT(properties(QDBusMessage)));
  EXPECT_EQ(exitThroughMenu(p), 0);
}

TEST_F(PlayerTest, NextAndPreviousInTheMenuChangeTheTrack) {
  auto a = tone("first.wav", 440, 3.0), b = tone("second.wav", 660, 3.0);
  QProcess& p = startPlayer({a, b}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForSoundOf(0.4));
  ASSERT_TRUE(chooseMenuItem({"_Next", "&Next", "Next"}));
  ASSERT_TRUE(host->waitFor([&] { return tonesHeard().size() >= 2; }));
  ASSERT_TRUE(chooseMenuItem({"_Previous", "&Previous", "Previous"}));
  ASSERT_TRUE(host->waitFor([&] { return tonesHeard().size() >= 3; }));
  EXPECT_EQ(tonesHeard(), (std::vector<int>{440, 660, 440}));
  EXPECT_LT(sound().size(), static_cast<std::size_t>(6 * kCaptureRate));  // both were cut
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// A left click pauses and the next resumes where the track stood: the whole
// track is heard once, and the tray shows the paused picture meanwhile.
TEST_F(PlayerTest, ClicksPauseAndResume) {
  auto a = tone("paused.wav", 550, 2.0);
  QProcess& p = startPlayer({a}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForSoundOf(0.5));
  QByteArray playing = host->iconBytes();
  ASSERT_TRUE(host->activate());
  ASSERT_TRUE(host->waitFor([&] { return host->iconBytes() != playing; }));
  std::size_t atPause = sound().size();
  EXPECT_LT(atPause, static_cast<std::size_t>(2 * kCaptureRate));
  ASSERT_TRUE(host->activate());
  ASSERT_TRUE(host->waitFor([&] { return host->iconBytes() == playing; }));
  ASSERT_TRUE(host->waitFor([&] { return host->toolTip().value_or("").rfind("Stop", 0) == 0; }));
  EXPECT_EQ(tonesHeard(), (std::vector<int>{550}));
  EXPECT_NEAR(static_cast<double>(sound().size()), 2.0 * kCaptureRate, 0.15 * kCaptureRate);
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// A host that asks for the menu (ContextMenu) gets the program's own menu at
// the cursor, once; Escape closes it.
TEST_F(PlayerTest, ContextMenuShowsTheMenuOnce) {
  if (!haveTool("xdotool")) GTEST_SKIP() << "xdotool looks at the screen";
  auto a = tone("menu.wav", 440);
  QProcess& p = startPlayer({a});
  ASSERT_TRUE(waitForItem());
  std::string count = "DISPLAY=" + session->display() +
                      " xdotool search --onlyvisible --class sonvel 2>/dev/null | wc -l";
  auto visible = [&] {
    const std::string n = commandOutput(count);
    return n.empty() ? -1 : std::atoi(n.c_str());
  };
  EXPECT_EQ(visible(), 0);
  ASSERT_TRUE(host->contextMenu());
  ASSERT_TRUE(host->waitFor([&] { return visible() > 0; }));
  EXPECT_EQ(visible(), 1);
  run("DISPLAY=" + session->display() + " xdotool key Escape");
  ASSERT_TRUE(host->waitFor([&] { return visible() == 0; }));
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// "Open..." shows the file dialog; the test types two paths into it, and the
// playlist takes them with their lengths.
TEST_F(PlayerTest, FilesChosenInTheDialogJoinThePlaylist) {
  if (!haveTool("xdotool")) GTEST_SKIP() << "xdotool types into the dialog";
  auto a = tone("start.wav", 440);
  auto x = tone("picked one.wav", 660, 2.0), y = tone("picked_two.wav", 880, 3.0);
  QProcess& p = startPlayer({a});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(chooseMenuItem({"_Open...", "&Open...", "Open..."}));
  std::string xdo = "DISPLAY=" + session->display() + " xdotool ";
  ASSERT_TRUE(host->waitFor(
      [&] { return run(xdo + "search --onlyvisible --name 'Select a File' windowfocus --sync"); }));
  ASSERT_TRUE(run(xdo + "type --delay 2 '\"" + x + "\" \"" + y + "\"'"));
  ASSERT_TRUE(run(xdo + "key Return"));
  ASSERT_TRUE(host->waitFor([&] { return host->findEntry("picked two (0'03)").has_value(); }));
  EXPECT_TRUE(host->findEntry("picked one (0'02)").has_value());
  EXPECT_EQ(exitThroughMenu(p), 0);
  std::string mru = file("mru.ini");
  EXPECT_NE(mru.find("picked one.wav"), std::string::npos) << mru;
}

// Without any notification area the program says so, in a box and on standard
// error, with what to install, and ends rather than run where nobody can reach it.
TEST_F(PlayerTest, WithoutANotificationAreaItSaysSoAndEnds) {
  if (!haveTool("xdotool")) GTEST_SKIP() << "xdotool answers the box";
  withoutStatusNotifierHost();
  captureErrors = true;
  QProcess& p = startPlayer({tone("unheard.wav", 440)});
  std::string xdo = "DISPLAY=" + session->display() + " xdotool ";
  ASSERT_TRUE(waiter.waitFor([&] {
    return run(xdo + "search --onlyvisible --class sonvel windowfocus") && run(xdo + "key Return");
  }));
  ASSERT_TRUE(waiter.waitFor([&] { return p.state() == QProcess::NotRunning; }));
  EXPECT_EQ(p.exitCode(), 1);
  // One line: what is missing, what to install, what works meanwhile.
  const QByteArray said = p.readAllStandardError();
  for (const char* part :
       {"this desktop has no notification area (system tray). Install", "a StatusNotifierItem host",
        "MPRIS controls reach Sonvel only while it runs"})
    EXPECT_NE(said.indexOf(part), -1) << part << "\n" << said.toStdString();
  EXPECT_FALSE(fs::exists(folder / "sound.raw"));
}

// The about box is laid out as the system's and the mail link goes to the
// desktop's URL handler as one argument (a stand-in xdg-open records it).
TEST_F(PlayerTest, AboutBoxAndMailLink) {
  if (!haveTool("xdotool")) GTEST_SKIP() << "xdotool closes the box";
  fs::create_directories(folder / "bin");
  std::ofstream(folder / "bin" / "xdg-open")
      << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
      << (folder / "opened.txt").string() << "'\n";
  fs::permissions(folder / "bin" / "xdg-open", fs::perms::owner_all);
  extraPath = (folder / "bin").string();
  QProcess& p = startPlayer({tone("about.wav", 440)});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(chooseMenuItem({"_Mail to author...", "&Mail to author..."}));
  ASSERT_TRUE(host->waitFor([&] { return !file("opened.txt").empty(); }));
  std::string opened = file("opened.txt");
  EXPECT_EQ(opened.rfind("mailto:", 0), 0u) << opened;
  EXPECT_NE(opened.find("Sonvel%20Feedback:"), std::string::npos) << opened;
  EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 1) << opened;  // one argument

  ASSERT_TRUE(chooseMenuItem({"A_bout...", "A&bout..."}));
  std::string xdo = "export DISPLAY=" + session->display() + "; xdotool ";
  ASSERT_TRUE(host->waitFor(
      [&] { return run(xdo + "search --onlyvisible --name '^About Sonvel$' windowfocus"); }));
  ASSERT_TRUE(run(xdo + "key Return"));
  ASSERT_TRUE(
      host->waitFor([&] { return !run(xdo + "search --onlyvisible --name '^About Sonvel$'"); }));
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// A mail link that no program takes says so, with the address to write to.
TEST_F(PlayerTest, AMailLinkNothingOpensSaysSoInABox) {
  if (!haveTool("xdotool")) GTEST_SKIP() << "xdotool closes the box";
  fs::create_directories(folder / "bin");
  std::ofstream(folder / "bin" / "xdg-open") << "#!/bin/sh\nexit 3\n";  // no handler
  fs::permissions(folder / "bin" / "xdg-open", fs::perms::owner_all);
  extraPath = (folder / "bin").string();
  QProcess& p = startPlayer({tone("mail.wav", 440)});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(chooseMenuItem({"_Mail to author...", "&Mail to author..."}));
  std::string xdo = "export DISPLAY=" + session->display() + "; xdotool ";
  ASSERT_TRUE(host->waitFor(
      [&] { return run(xdo + "search --onlyvisible --name '^Sonvel$' windowfocus"); }));
  ASSERT_TRUE(run(xdo + "key Return"));
  ASSERT_TRUE(host->waitFor([&] { return !run(xdo + "search --onlyvisible --name '^Sonvel$'"); }));
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// The end of a session reaches the program as SIGTERM (SIGHUP when its terminal
// goes, SIGINT from one): the playlist is kept and the exit code is 0.
class TerminationTest : public PlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminationTest, WhilePlayingSavesTheCurrentItemAndExitsWithZero) {
  auto a = tone("opening.wav", 440, 1.0), b = tone("closing.wav", 660, 4.0);
  QProcess& p = startPlayer({a, b}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForSoundOf(1.5));  // the second track plays
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), GetParam()), 0);
  ASSERT_TRUE(host->waitFor([&] { return p.state() == QProcess::NotRunning; }));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  std::string mru = file("mru.ini");
  EXPECT_NE(mru.find("Item=2"), std::string::npos) << mru;
  EXPECT_NE(mru.find("closing.wav"), std::string::npos) << mru;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminationTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
      return std::string(info.param == SIGTERM ? "TERM" : info.param == SIGINT ? "INT" : "HUP");
    });

#ifdef SONVEL_TEST_SESSION_MANAGER
// A logout through the desktop's session manager: a shutdown save, then the
// order to die. The playlist is kept and the exit code is 0.
TEST_F(PlayerTest, TheSessionManagersEndSavesTheCurrentItemAndExitsWithZero) {
  QProcess manager;
  endWithParent(manager);
  manager.start(QStringLiteral(SONVEL_TEST_SESSION_MANAGER), QStringList{});
  ASSERT_TRUE(manager.waitForStarted(5000));
  ASSERT_TRUE(host->waitFor([&] { return manager.canReadLine(); }));
  const std::string line = manager.readLine().trimmed().toStdString();
  const std::string prefix = "SESSION_MANAGER=";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  extraEnv.push_back({"SESSION_MANAGER", line.substr(prefix.size())});
  auto a = tone("opening.wav", 440, 1.0), b = tone("closing.wav", 660, 4.0);
  QProcess& p = startPlayer({a, b}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(host->waitFor([&] { return manager.canReadLine(); }));
  EXPECT_EQ(manager.readLine().trimmed(), "registered");
  ASSERT_TRUE(waitForSoundOf(1.5));  // the second track plays
  manager.write("end\n");
  ASSERT_TRUE(host->waitFor([&] { return p.state() == QProcess::NotRunning; }));
  EXPECT_EQ(p.exitCode(), 0);
  std::string mru = file("mru.ini");
  EXPECT_NE(mru.find("Item=2"), std::string::npos) << mru;
  // Ended through its input, so that it removes its socket; killed by its own
  // process id only if it does not end.
  manager.closeWriteChannel();
  if (!manager.waitForFinished(3000)) manager.kill();
  manager.waitForFinished(3000);
}
#endif

}  // namespace
}  // namespace desktop_test

namespace desktop_test {
namespace {

// An XEmbed tray (tint2): Qt embeds the icon itself and pops nothing of its own
// on a right click; the program's menu comes from its right press, once.
class XEmbedTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    if (IsSkipped()) return;
    std::string problem = useXEmbedTray();
    if (!problem.empty()) GTEST_SKIP() << problem;
  }
  int visibleWindows() { return tray->visibleWindows(); }
  bool xdo(const std::string& args) {
    return run("export DISPLAY=" + session->display() + "; xdotool " + args);
  }
  // The icon's window, once it shows.
  std::string iconWindow() {
    std::string search = "DISPLAY=" + session->display() +
                         " xdotool search --onlyvisible --class sonvel 2>/dev/null | head -1";
    const std::string line = commandOutput(search);
    if (line.empty()) return {};
    return std::to_string(std::atol(line.c_str()));
  }
};

TEST_F(XEmbedTest, RightClickShowsTheMenuOnceAndLeftClickPlays) {
  auto a = tone("tray.wav", 440, 1.0);
  QProcess& p = startPlayer({a});
  ASSERT_TRUE(waiter.waitFor([&] { return visibleWindows() == 1; }, 60000));  // the icon
  // The icon's window, named once: later the About box is a window of the program too.
  const std::string icon = iconWindow();
  ASSERT_FALSE(icon.empty());
  ASSERT_TRUE(waiter.waitFor([&] { return !sound().empty(); }));
  ASSERT_TRUE(xdo("mousemove --window " + icon + " 8 8 click 3"));
  ASSERT_TRUE(waiter.waitFor([&] { return visibleWindows() >= 2; }));
  EXPECT_EQ(visibleWindows(), 2);  // the icon and one menu
  ASSERT_TRUE(xdo("key Escape"));
  ASSERT_TRUE(waiter.waitFor([&] { return visibleWindows() == 1; }));
  // The About box blocks nothing: while it is open the track ends, and a left
  // press plays it again.
  ASSERT_TRUE(waiter.waitFor([&] {
    return xdo("mousemove --window " + icon + " 8 8 click 3") &&
           waiter.waitFor([&] { return visibleWindows() >= 2; }, 1000);
  }));
  ASSERT_TRUE(xdo("key b"));
  ASSERT_TRUE(waiter.waitFor([&] { return xdo("search --onlyvisible --name '^About Sonvel$'"); }));
  ASSERT_TRUE(waiter.waitFor([&] { return sound().size() >= 0.95 * kCaptureRate; }));
  ASSERT_TRUE(xdo("mousemove --window " + icon + " 8 8 click 1"));
  ASSERT_TRUE(waiter.waitFor([&] { return sound().size() >= 1.9 * kCaptureRate; }));
  EXPECT_EQ(tonesHeard(), (std::vector<int>{440}));
  ASSERT_TRUE(xdo("search --onlyvisible --name '^About Sonvel$' windowfocus"));
  ASSERT_TRUE(xdo("key Return"));
  ASSERT_TRUE(waiter.waitFor([&] { return !xdo("search --onlyvisible --name '^About Sonvel$'"); }));
  p.terminate();
  ASSERT_TRUE(waiter.waitFor([&] { return p.state() == QProcess::NotRunning; }));
  EXPECT_EQ(p.exitCode(), 0);
}

// The wheel over the embedded icon turns the volume, a notch a step, and the
// volume is kept at the end.
TEST_F(XEmbedTest, TheWheelOverTheIconTurnsTheVolume) {
  QProcess& p = startPlayer({tone("wheel.wav", 440, 1.0)});
  ASSERT_TRUE(waiter.waitFor([&] { return visibleWindows() == 1; }, 60000));
  const std::string icon = iconWindow();
  ASSERT_FALSE(icon.empty());
  ASSERT_TRUE(xdo("mousemove --window " + icon + " 8 8 click 5 click 5"));  // two notches down
  MprisClient player;
  EXPECT_TRUE(
      waiter.waitFor([&] { return player.property(kMprisPlayer, "Volume").toDouble() == 0.9; }));
  p.terminate();
  ASSERT_TRUE(waiter.waitFor([&] { return p.state() == QProcess::NotRunning; }));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_NE(file("mru.ini").find("Volume=90"), std::string::npos) << file("mru.ini");
}

TEST(PlayerWithoutDisplay, SaysSoAndEndsWithAnError) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(SONVEL_EXE), {QStringLiteral("song.mp3")});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_NE(p.readAllStandardError().indexOf("cannot open the display"), -1);
}
}  // namespace
}  // namespace desktop_test

#include "player_e2e_test.moc"
