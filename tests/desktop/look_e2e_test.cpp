// How the program looks on a desktop: the exported menu and icon a
// StatusNotifierItem host draws, a dark desktop's menu, the windows' icon, and
// the desktop's own file chooser through the portal.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <set>

#include "tests/desktop/player_fixture.h"
#include "tests/desktop/screen.h"
#include "tests/desktop/test_portal.h"

namespace desktop_test {
namespace {

class LookTest : public PlayerTest {
 protected:
  void TearDown() override {
    portal.reset();
    PlayerTest::TearDown();
  }
  TestPortal& startPortal() {
    portal = std::make_unique<TestPortal>(QDBusConnection::sessionBus());
    EXPECT_TRUE(portal->start());
    return *portal;
  }
  std::unique_ptr<TestPortal> portal;
};

// Shuffle and the playlist's entries are check items whether checked or not
// (a host draws them so, and their labels keep their place); the commands
// carry their pictures by theme name and as our own PNG; the icon comes at
// every size a panel draws.
TEST_F(LookTest, TheExportedMenuHasCheckItemsPicturesAndEveryIconSize) {
  QProcess& p = startPlayer({tone("one.wav", 440, 3.0), tone("two.wav", 660, 3.0)}, true);
  ASSERT_TRUE(waitForItem());
  auto shuffle = host->findShownEntry("Shuffle");
  ASSERT_TRUE(shuffle);
  EXPECT_EQ(shuffle->toggleType, "checkmark");
  EXPECT_FALSE(shuffle->checked);
  const std::pair<const char*, const char*> commands[] = {{"Exit", "application-exit"},
                                                          {"About...", "help-about"},
                                                          {"Mail to author...", "mail-message-new"},
                                                          {"Previous", "media-skip-backward"},
                                                          {"Next", "media-skip-forward"},
                                                          {"Open...", "document-open"}};
  for (const auto& [shown, themeName] : commands) {
    SCOPED_TRACE(shown);
    auto e = host->findShownEntry(shown);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->iconName, themeName);
    EXPECT_EQ(e->toggleType, "");
    QImage picture = QImage::fromData(e->iconData, "PNG");
    EXPECT_EQ(picture.width(), 16);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);  // a transparent ground
  }
  auto playlist = host->findShownEntry("Playlist");
  ASSERT_TRUE(playlist);
  EXPECT_FALSE(playlist->iconData.isEmpty());  // a blank picture: its label lines up
  ASSERT_EQ(playlist->children.size(), 2u);
  for (const MenuEntry& entry : playlist->children) EXPECT_EQ(entry.toggleType, "checkmark");
  EXPECT_TRUE(playlist->children[0].checked);
  EXPECT_FALSE(playlist->children[1].checked);

  ASSERT_TRUE(host->clickMenuItem(shuffle->id));
  ASSERT_TRUE(host->waitFor([&] { return host->findShownEntry("Shuffle")->checked; }));
  EXPECT_EQ(host->findShownEntry("Shuffle")->toggleType, "checkmark");

  std::vector<int> widths = host->iconWidths();
  std::sort(widths.begin(), widths.end());
  EXPECT_EQ(widths, (std::vector<int>{16, 22, 24, 32, 48}));
  EXPECT_EQ(host->iconName(), "");             // not installed: the host draws the pixmaps
  EXPECT_TRUE(host->scroll(120, "vertical"));  // the item takes the wheel
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// Where the desktop's icon theme has the player's icons, the host is given the
// playing icon's name (looked up once the start is over) with its pictures.
TEST_F(LookTest, AnInstalledThemeNamesTheTrayIcon) {
  const std::filesystem::path share = folder / "share";
  for (const char* name : {"sonvel", "sonvel-stopped", "sonvel-paused"}) {
    const std::filesystem::path apps = share / "icons" / "hicolor" / "32x32" / "apps";
    std::filesystem::create_directories(apps);
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((apps / name).string() + ".png")));
  }
  extraEnv.emplace_back("XDG_DATA_DIRS", share.string() + ":/usr/local/share:/usr/share");
  QProcess& p = startPlayer({tone("named.wav", 440, 3.0)}, true);
  ASSERT_TRUE(waitForItem());
  EXPECT_TRUE(host->waitFor([&] { return host->iconName() == "sonvel"; }));
  EXPECT_FALSE(host->iconWidths().empty());  // the pictures stay for hosts without the theme
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// On a desktop that prefers dark (its portal says so) the program's own menu
// is dark, and no picture in it stands on an opaque white square.
TEST_F(LookTest, ADarkDesktopGetsADarkMenuWithoutWhiteSquares) {
  for (const char* tool : {"xdotool", "ffmpeg"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " looks at the screen";
  startPortal().setColourScheme(1);
  QProcess& p = startPlayer({tone("dark.wav", 440, 3.0)}, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(host->contextMenu());
  const std::string display = session->display();
  ASSERT_TRUE(host->waitFor([&] {
    return run("DISPLAY=" + display + " xdotool search --onlyvisible --class sonvel >/dev/null");
  }));
  std::optional<Screenshot> shot;
  // Looked at until the menu is drawn: its dark ground and a picture's blue.
  auto drawn = [&] {
    shot = grabScreen(display, 1024, 768, folder.string());
    if (!shot) return false;
    bool ground = false, picture = false;
    for (int y = 0; y < shot->height; y += 2)
      for (int x = 0; x < shot->width; x += 2) {
        const std::uint8_t* px = shot->at(x, y);
        auto near = [&](int r, int g, int b) {
          return std::abs(px[0] - r) <= 24 && std::abs(px[1] - g) <= 24 &&
                 std::abs(px[2] - b) <= 24;
        };
        ground = ground || (near(0x30, 0x30, 0x30) && px[0] == px[1] && px[1] == px[2]);
        picture = picture || near(0x3A, 0x78, 0xCC);
      }
    return ground && picture;
  };
  ASSERT_TRUE(host->waitFor(drawn));
  auto square = whiteSquare(*shot, 10);
  EXPECT_FALSE(square) << "at " << square->first << "," << square->second;
  run("DISPLAY=" + display + " xdotool key Escape");
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// Where a portal offers a file chooser, "Open..." asks it with the dialog's
// title, filters and many files allowed, and the playlist takes its answer.
TEST_F(LookTest, ThePortalsFileChooserTakesTheFiles) {
  TestPortal& chooser = startPortal();
  const std::string a = tone("chosen one.wav", 550, 2.0), b = tone("chosen_two.wav", 880, 3.0);
  chooser.chooseFiles({QString::fromStdString(a), QString::fromStdString(b)});
  QProcess& p = startPlayer({tone("first.wav", 440)});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(chooseMenuItem({"_Open...", "&Open...", "Open..."}));
  ASSERT_TRUE(host->waitFor([&] { return host->findEntry("chosen two (0'03)").has_value(); }));
  EXPECT_TRUE(host->findEntry("chosen one (0'02)").has_value());
  const TestPortal::Asked asked = chooser.lastAsked();
  EXPECT_TRUE(asked.multiple);
  EXPECT_FALSE(asked.title.isEmpty());
  EXPECT_FALSE(asked.filterNames.isEmpty());
  chooser.chooseFiles({});  // a cancel changes nothing
  ASSERT_TRUE(chooseMenuItem({"_Open...", "&Open...", "Open..."}));
  ASSERT_TRUE(host->waitFor([&] { return chooser.timesAsked() == 2; }));
  EXPECT_TRUE(host->findEntry("chosen two (0'03)").has_value());
  EXPECT_EQ(exitThroughMenu(p), 0);
}

// Without a portal the dialog is Qt's own: large enough for its columns, and,
// like the About box, with the program's icon.
TEST_F(LookTest, TheDialogAndTheAboutBoxCarryTheProgramsIcon) {
  for (const char* tool : {"xdotool", "xprop"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " looks at the windows";
  QProcess& p = startPlayer({tone("icon.wav", 440)});
  ASSERT_TRUE(waitForItem());
  const std::string display = session->display();
  ASSERT_TRUE(chooseMenuItem({"_Open...", "&Open...", "Open..."}));
  unsigned long dialog = 0;
  ASSERT_TRUE(host->waitFor([&] { return (dialog = windowNamed(display, "Select a File")) != 0; }));
  EXPECT_TRUE(windowHasIcon(display, dialog));
  EXPECT_GE(windowSize(display, dialog).first, 760);
  run("DISPLAY=" + display + " xdotool windowfocus --sync " + std::to_string(dialog) +
      " key Escape");
  ASSERT_TRUE(host->waitFor([&] { return windowNamed(display, "Select a File") == 0; }));
  ASSERT_TRUE(chooseMenuItem({"A_bout...", "A&bout..."}));
  unsigned long about = 0;
  ASSERT_TRUE(host->waitFor([&] { return (about = windowNamed(display, "^About Sonvel$")) != 0; }));
  EXPECT_TRUE(windowHasIcon(display, about));
  run("DISPLAY=" + display + " xdotool windowfocus --sync " + std::to_string(about) +
      " key Return");
  ASSERT_TRUE(host->waitFor([&] { return windowNamed(display, "^About Sonvel$") == 0; }));
  EXPECT_EQ(exitThroughMenu(p), 0);
}

}  // namespace
}  // namespace desktop_test
