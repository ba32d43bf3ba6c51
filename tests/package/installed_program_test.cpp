// The program where the Debian package put it, run in place from the root that
// dpkg installed it into ($SONVEL_INSTALLED_ROOT), under a private desktop
// session with the test tray host: it loads its media module from the library
// folder, plays, and keeps its settings in $XDG_CONFIG_HOME/sonvel, never beside
// itself, even when that folder can be written (as root).
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/desktop/player_fixture.h"

namespace desktop_test {
namespace {

class InstalledProgramTest : public PlayerTest {
 protected:
  void SetUp() override {
    const char* root = std::getenv("SONVEL_INSTALLED_ROOT");
    ASSERT_TRUE(root && *root) << "SONVEL_INSTALLED_ROOT names the root the package is in";
    PlayerTest::SetUp();
    program = fs::path(root) / "usr/bin/sonvel";
    ASSERT_TRUE(fs::exists(program)) << program;
  }
};

TEST_F(InstalledProgramTest, LoadsItsModulePlaysAndKeepsItsSettingsInTheConfigFolder) {
  const fs::path config = folder / "config";
  extraEnv = {{"XDG_CONFIG_HOME", config.string()}};
  captureErrors = true;
  auto a = tone("installed.wav", 440);
  QProcess& p = startPlayer({a});
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(waitForSoundOf(1.0));
  EXPECT_EQ(tonesHeard(), (std::vector<int>{440}));
  EXPECT_EQ(exitThroughMenu(p), 0);
  EXPECT_EQ(p.readAllStandardError().indexOf("cannot load"), -1);
  std::ifstream in(config / "sonvel" / "mru.ini");
  std::string mru((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(mru.find("installed.wav"), std::string::npos) << mru;
  EXPECT_FALSE(fs::exists(program.parent_path() / "mru.ini"));
}

}  // namespace
}  // namespace desktop_test
