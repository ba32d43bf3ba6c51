// The program on a Wayland desktop: Qt's Wayland platform under a headless
// compositor, the tray through our test StatusNotifierItem host, the Open
// dialog through the portal, the media player object and the lock as on X.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <fstream>
#include <regex>

#include "tests/desktop/mpris_client.h"
#include "tests/desktop/player_fixture.h"
#include "tests/desktop/test_portal.h"
#include "tests/desktop/wayland_compositor.h"

namespace desktop_test {
namespace {

class WaylandTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    compositor = std::make_unique<WaylandCompositor>(folder / "run");
    if (std::string why = compositor->start(); !why.empty()) GTEST_SKIP() << why;
    waylandDisplay = compositor->display();
    portal = std::make_unique<TestPortal>(QDBusConnection::sessionBus());
    ASSERT_TRUE(portal->start());
  }
  void TearDown() override {
    PlayerTest::TearDown();
    portal.reset();
    compositor.reset();
  }
  std::unique_ptr<WaylandCompositor> compositor;
  std::unique_ptr<TestPortal> portal;
};

// The item registers with its menu; a left click plays; the exported menu's
// Shuffle is a check item both ways and Open... takes the chooser's file; a
// second start hands its file over; the media player object answers.
TEST_F(WaylandTest, TheItemPlaysItsMenuWorksAndTheOpenDialogTakesAFile) {
  portal->chooseFiles({QString::fromStdString(tone("chosen.wav", 660))});
  QProcess& p = startPlayer({tone("first.wav", 440)});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForSoundOf(1.0));
  ASSERT_TRUE(host->waitFor([&] { return host->toolTip().value_or("").rfind("Stop", 0) == 0; }));
  ASSERT_TRUE(host->activate());  // a left click plays the track again
  ASSERT_TRUE(waitForSoundOf(2.0));

  auto shuffle = host->findShownEntry("Shuffle");
  ASSERT_TRUE(shuffle);
  EXPECT_EQ(shuffle->toggleType, "checkmark");
  EXPECT_FALSE(shuffle->checked);
  ASSERT_TRUE(host->clickMenuItem(shuffle->id));
  ASSERT_TRUE(host->waitFor([&] { return host->findShownEntry("Shuffle")->checked; }));
  EXPECT_EQ(host->findShownEntry("Shuffle")->toggleType, "checkmark");

  ASSERT_TRUE(chooseMenuItem({"_Open...", "&Open...", "Open..."}));
  ASSERT_TRUE(host->waitFor([&] { return host->findEntry("chosen (0'01)").has_value(); }));
  EXPECT_EQ(portal->timesAsked(), 1);

  captureErrors = true;
  QProcess& second = startPlayer({tone("handed.wav", 880)});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 0);
  ASSERT_TRUE(host->waitFor([&] { return host->findEntry("handed (0'01)").has_value(); }));
  EXPECT_EQ(host->items().size(), 1);
  MprisClient mpris;
  EXPECT_TRUE(host->waitFor([&] { return mpris.title() == "handed"; }))
      << mpris.title().toStdString();
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// The size a toplevel of the player asked for, as the protocol log shows it:
// true when some toplevel is fixed at a size (its least and its most the same).
bool askedForAFixedSize(const fs::path& log) {
  std::ifstream in(log);
  const std::regex min(R"(xdg_toplevel@(\d+)\.set_min_size\((\d+), (\d+)\))");
  const std::regex max(R"(xdg_toplevel@(\d+)\.set_max_size\((\d+), (\d+)\))");
  std::map<std::string, std::string> least;
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, m, min) && m[2] != "0") least[m[1]] = m[2].str() + "x" + m[3].str();
    if (std::regex_search(line, m, max) && least.count(m[1]) &&
        least[m[1]] == m[2].str() + "x" + m[3].str())
      return true;
  }
  return false;
}

// A host that asks for the menu gets the program's own menu. No window of
// ours had input, so there is no surface for a popup to hang from: the menu
// is a window of fixed size, which a tiling compositor floats as it would a
// popup. The exported menu goes on working meanwhile, and the end of the
// session (SIGTERM) ends the program with the menu open.
TEST_F(WaylandTest, AskedForTheMenuItShowsItFloatingAndEndsWithTheSession) {
  errorsFile = folder / "protocol.txt";
  extraEnv = {{"WAYLAND_DEBUG", "client"}};
  QProcess& p = startPlayer({tone("menu.wav", 440, 3.0)}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(host->contextMenu());
  ASSERT_TRUE(host->waitFor([&] { return askedForAFixedSize(errorsFile); }));
  auto shuffle = host->findShownEntry("Shuffle");
  ASSERT_TRUE(shuffle);
  ASSERT_TRUE(host->clickMenuItem(shuffle->id));
  ASSERT_TRUE(host->waitFor([&] { return host->findShownEntry("Shuffle")->checked; }));
  p.terminate();
  ASSERT_TRUE(waiter.waitFor([&] { return p.state() == QProcess::NotRunning; }));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
}  // namespace desktop_test
