// The single-instance lock: per name, for the life of the holder, one of many.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/desktop/instance_lock.h"

namespace desktop_test {
namespace {

std::string privateFolder() {
  auto f = std::filesystem::temp_directory_path() / ("sonvel-lock-" + std::to_string(::getpid()));
  std::filesystem::create_directories(f);
  std::filesystem::permissions(f, std::filesystem::perms::owner_all);
  return f.string();
}

TEST(InstanceLock, TwentyStartsAtOnceLeaveExactlyOne) {
  const std::string folder = privateFolder();
  int results[2], release[2];
  ASSERT_EQ(::pipe(results), 0);
  ASSERT_EQ(::pipe(release), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 20; ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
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
  for (int i = 0; i < 20; ++i) {
    char r;
    ASSERT_EQ(::read(results[0], &r, 1), 1);
    auto result = static_cast<platform::LockResult>(r);
    created += result == platform::LockResult::Created;
    taken += result == platform::LockResult::AlreadyExists;
  }
  ::close(release[1]);
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(created, 1);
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
  std::string longName(600, 'x');
  EXPECT_LT(desktop::lockFileName(longName).size(), 255u);
  EXPECT_NE(desktop::lockFileName(longName), desktop::lockFileName(longName + "y"));
}

TEST(InstanceLock, AFolderOthersCanWriteIsRefused) {
  auto f = std::filesystem::temp_directory_path() / ("sonvel-open-" + std::to_string(::getpid()));
  std::filesystem::create_directories(f);
  std::filesystem::permissions(f, std::filesystem::perms::all);
  ::setenv("XDG_RUNTIME_DIR", f.c_str(), 1);
  EXPECT_NE(desktop::privateRuntimeFolder(), f.string());
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace desktop_test
