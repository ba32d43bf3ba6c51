// The single-instance lock: per name, for the life of the holder, one of many.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/desktop/instance_lock.h"
#include "tests/support/scratch_folder.h"

namespace desktop_test {
namespace {

// Twenty forked children race for one lock name. Each sends its result as one byte through the
// results pipe and then blocks on the release pipe, so every holder is still alive while the
// parent counts. Without that wait a child could exit early, free the lock and let a second one
// report Created.
TEST(InstanceLock, TwentyStartsAtOnceLeaveExactlyOne) {
  const testing_support::ScratchFolder scratch("sonvel-lock");  // private: made for its owner only
  const std::string folder = scratch.path().string();
  int results[2], release[2];
  ASSERT_EQ(::pipe(results), 0);
  ASSERT_EQ(::pipe(release), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 20; ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child first closes its copy of the release pipe's write end: its read returns 0 only
    // when no write end is left open, so a kept copy would block it forever. It leaves by _exit,
    // which skips the destructors and exit handlers inherited from the parent.
    if (pid == 0) {
      ::close(release[1]);
      char r = static_cast<char>(desktop::takeInstanceLock("/opt/Sonvel/sonvel", folder));
      if (::write(results[1], &r, 1) != 1) ::_exit(2);
      char c;
      while (::read(release[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(release[0]);
  int created = 0, taken = 0;
  // Bytes arrive in the order the children finish, not the order they were forked, so only the
  // totals mean anything.
  for (int i = 0; i < 20; ++i) {
    char r;
    ASSERT_EQ(::read(results[0], &r, 1), 1);
    auto result = static_cast<platform::LockResult>(r);
    created += result == platform::LockResult::Created;
    taken += result == platform::LockResult::AlreadyExists;
  }
  ::close(release[1]);
  // Reaping all twenty here guarantees that no holder is left before the lock is tried again
  // below.
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(created, 1);
  // 1 and 19 account for all twenty, so a single Failed shows up here too.
  EXPECT_EQ(taken, 19);
  // With every holder gone, the lock can be taken again.
  pid_t pid = ::fork();
  if (pid == 0)
    ::_exit(desktop::takeInstanceLock("/opt/Sonvel/sonvel", folder) == platform::LockResult::Created
                ? 0
                : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(InstanceLock, NamesThatDifferOnlyInSeparatorsGetDifferentFiles) {
  EXPECT_NE(desktop::lockFileName("/a/b"), desktop::lockFileName("/a_b"));
  EXPECT_EQ(desktop::lockFileName("/a/b"), desktop::lockFileName("/a/b"));
  // 600 characters exceed the usual 255-byte limit for a file name, so the name must be shortened,
  // yet a difference in the last character alone must survive.
  std::string longName(600, 'x');
  EXPECT_LT(desktop::lockFileName(longName).size(), 255u);
  EXPECT_NE(desktop::lockFileName(longName), desktop::lockFileName(longName + "y"));
}

// Where the lock lives: only places that no other user can make first.
class LockFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // All four variables are cleared so that the folder chosen depends on what the test sets, not
    // on the machine it runs on.
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    // Cleared before restoring: a variable that the test set but that was absent before must not
    // stay behind.
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"})
      ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::string folder(const std::string& name, std::filesystem::perms perms) {
    const auto f = base_ / name;
    std::filesystem::create_directories(f);
    // Set after creation because the umask would narrow the mode given to a new folder.
    std::filesystem::permissions(f, perms);
    return f.string();
  }
  testing_support::ScratchFolder scratch_{"sonvel-place"};
  // Initialised from scratch_, so it must stay declared after it.
  const std::filesystem::path base_ = scratch_.path();
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(LockFolder, ThePrivateRuntimeFolderFirst) {
  const std::string runtime = folder("run", std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("XDG_CACHE_HOME", folder("cache", std::filesystem::perms::owner_all).c_str(), 1);
  EXPECT_EQ(desktop::privateRuntimeFolder(), runtime);
}

TEST_F(LockFolder, ElseAFolderOfItsOwnInTheUsersCache) {
  // A runtime folder that others can write into is refused, and so is the shared
  // temporary folder where another user made our old name first.
  ::setenv("XDG_RUNTIME_DIR", folder("open", std::filesystem::perms::all).c_str(), 1);
  ::setenv("TMPDIR", base_.c_str(), 1);
  folder("sonvel-" + std::to_string(::getuid()), std::filesystem::perms::all);
  const std::string cache = folder("cache", std::filesystem::perms::owner_all);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  EXPECT_EQ(desktop::privateRuntimeFolder(), cache + "/sonvel");
  // lstat looks at the entry itself, so a link in its place would not pass for the folder it
  // points to.
  struct stat info {};
  ASSERT_EQ(::lstat((cache + "/sonvel").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Without XDG_CACHE_HOME: the cache folder under the home folder.
  ::unsetenv("XDG_CACHE_HOME");
  const std::string home = folder("home", std::filesystem::perms::owner_all);
  ::setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(desktop::privateRuntimeFolder(), home + "/.cache/sonvel");
}

TEST_F(LockFolder, APlaceThatIsNotAFolderOfOurOwnIsRefusedAndSaid) {
  const std::string cache = folder("cache", std::filesystem::perms::owner_all);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  // The link leads to a real folder, so it is the link itself that must be refused; with the other
  // variables unset there is no other place to fall back on.
  std::filesystem::create_directory_symlink(base_, cache + "/sonvel");
  EXPECT_EQ(desktop::privateRuntimeFolder(), "");
  std::string problem;
  // An empty folder, which is what privateRuntimeFolder gives when it finds no place, yields
  // Failed and a text in problem.
  EXPECT_EQ(desktop::takeInstanceLock("/opt/Sonvel/sonvel", "", &problem),
            platform::LockResult::Failed);
  EXPECT_NE(problem, "");
}

}  // namespace
}  // namespace desktop_test
