// The settings file of the real program at its end: a fault is told once and
// never holds the end of the session, and the old file stays whole.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "tests/desktop/player_fixture.h"

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A settings file that is a folder: the end of the session still ends the
// program at once, and what the box would have said is on stderr and in the log.
TEST_F(PlayerTest, AFaultySettingsFileDoesNotHoldTheEndOfTheSession) {
  fs::create_directories(folder / "mru.ini");
  captureErrors = true;
  QProcess& p = startPlayer({tone("one.wav", 440)});
  ASSERT_TRUE(waitForItem());
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
  ASSERT_TRUE(host->waitFor([&] { return p.state() == QProcess::NotRunning; }))
      << "the end of the session waited for an answer";
  EXPECT_EQ(p.exitCode(), 0);
  const std::string said = p.readAllStandardError().toStdString();
  EXPECT_EQ(occurrences(said, "sonvel: Information: Error opening a file INI. DOS ERROR:  5\n"), 1)
      << said;
  EXPECT_NE(file("ErrorLog.htm").find("Error opening a file INI. DOS ERROR:  5"),
            std::string::npos);
}

// The settings go to a 64 KB file system that a long playlist does not fit: the
// old file stays whole, no temporary file is left, and the user is told once, by
// a box and on stderr, which file could not be saved and why.
TEST_F(PlayerTest, AFullDiskKeepsTheOldSettingsAndSaysSoOnce) {
  if (!haveTool("xdotool")) GTEST_SKIP() << "xdotool answers the box";
  const fs::path small = folder / "small";
  fs::create_directories(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "a small file system needs the right to mount one";
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{small};
  const std::string old = "[MRU]\nFiles=A  17C  12/old/one.wav\nItem=1\n";
  std::ofstream(small / "mru.ini") << old;
  fs::create_symlink(small / "mru.ini", folder / "mru.ini");

  // The first track plays for the whole test, so the menu stays as it is.
  const std::string first =
      tone("a track whose name is long enough to fill the disk 0.wav", 440, 60.0);
  std::vector<std::string> files{first};
  for (int i = 1; i < 1000; ++i) {
    files.push_back((folder / ("a track whose name is long enough to fill the disk " +
                               std::to_string(i) + ".wav"))
                        .string());
    fs::create_hard_link(first, files.back());
  }
  captureErrors = true;
  QProcess& p = startPlayer(files, true);
  ASSERT_TRUE(waitForItem());
  ASSERT_TRUE(chooseMenuItem({"E_xit", "E&xit", "Exit"}));
  std::string xdo = "DISPLAY=" + session->display() + " xdotool ";
  ASSERT_TRUE(host->waitFor([&] {
    return run(xdo + "search --onlyvisible --class sonvel windowfocus") && run(xdo + "key Return");
  }));
  ASSERT_TRUE(host->waitFor([&] { return p.state() == QProcess::NotRunning; }));
  EXPECT_EQ(p.exitCode(), 0);
  const std::string said = p.readAllStandardError().toStdString();
  EXPECT_EQ(occurrences(said, "sonvel: The playlist could not be saved to " +
                                  (folder / "mru.ini").string() + ": No space left on device.\n"),
            1)
      << said;
  EXPECT_EQ(file("mru.ini"), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace desktop_test
