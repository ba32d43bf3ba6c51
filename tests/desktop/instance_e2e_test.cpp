// The single-instance guard of the real program: one lock per executable path,
// and a lock that cannot be taken is said.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/desktop/player_fixture.h"

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

TEST_F(PlayerTest, ExecutablesWhosePathsDifferOnlyInSeparatorsRunSideBySide) {
  install(folder / "x_y");
  QProcess& first = startPlayer({tone("one.wav", 440, 30.0)}, true);
  ASSERT_TRUE(waitForItem());
  install(folder / "x" / "y");
  QProcess& second = startPlayer({folder.string() + "/one.wav"}, true);
  EXPECT_TRUE(host->waitFor([&] { return host->items().size() == 2; }))
      << "second: " << second.state() << " exit " << second.exitCode();
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(second.state(), QProcess::Running);
}

TEST_F(PlayerTest, ALockThatCannotBeTakenIsSaidAndThePlayerRuns) {
  fs::permissions(folder / "run", fs::perms::owner_all | fs::perms::others_write);
  std::ofstream(folder / "not-a-folder") << "x";
  extraEnv.push_back({"XDG_CACHE_HOME", (folder / "not-a-folder").string()});
  // Qt then makes a runtime folder of its own under the temporary folder: the test's.
  fs::create_directory(folder / "tmp");
  extraEnv.push_back({"TMPDIR", (folder / "tmp").string()});
  captureErrors = true;
  QProcess& p = startPlayer({tone("one.wav", 440)});
  ASSERT_TRUE(waitForItem());
  EXPECT_EQ(exitThroughMenu(p), 0);
  const std::string said = p.readAllStandardError().toStdString();
  EXPECT_NE(said.find("sonvel: the single-instance lock cannot be taken"), std::string::npos)
      << said;
}

}  // namespace
}  // namespace desktop_test
