// The process's surroundings through the backend, against the real file system.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/win32/win32_platform.h"
#include "scratch_folder.h"

namespace {

// Checks what the backend reports about the running process and its system, comparing it with
// files the tests create, direct Win32 calls and fixed expectations. Each test makes its own
// backend object, but the current folder, environment variables and named locks belong to the
// process or the system and outlast that object. So the test that changes the folder ends by
// restoring it, and the lock name carries the process id. The path helper wants a drive letter,
// colon, backslash and at least one more character: "C:\" alone fails on its size of 3, before any
// character is read.
bool isAbsoluteWindowsPath(const std::string& path) {
  return path.size() > 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         path[2] == '\\';
}

TEST(Process, ExeFileNameIsTheFullPathOfThisProgram) {
  win32::Win32Platform os;
  const std::string exe = os.exeFileName();
  EXPECT_TRUE(isAbsoluteWindowsPath(exe)) << exe;
  EXPECT_TRUE(win32test::fileExists(exe)) << exe;
  EXPECT_EQ(exe.substr(exe.size() - 4), ".exe");
}

TEST(Process, CurrentFolderFollowsSetCurrentFolder) {
  win32test::ScratchFolder folder;
  win32::Win32Platform os;
  // Windows does not remove a folder that is a process's current one, and later tests inherit
  // whatever folder is set, so the old one is kept here and restored at the end.
  const std::string before = os.currentFolder();
  ASSERT_TRUE(os.setCurrentFolder(folder.path()));
  EXPECT_EQ(os.currentFolder(), folder.path());
  // A relative name now lands in that folder.
  ASSERT_TRUE(win32test::writeFile("here.txt", "x"));
  EXPECT_TRUE(win32test::fileExists(folder.file("here.txt")));
  // A refused change must leave the current folder alone, which the next check confirms.
  EXPECT_FALSE(os.setCurrentFolder(folder.file("missing")));
  EXPECT_EQ(os.currentFolder(), folder.path());
  ASSERT_TRUE(os.setCurrentFolder(before));
}

TEST(Process, SpecialFolders) {
  win32::Win32Platform os;
  const std::string documents = os.specialFolder(5);
  EXPECT_TRUE(isAbsoluteWindowsPath(documents)) << documents;
  EXPECT_TRUE(win32test::fileExists(documents)) << documents;
  EXPECT_EQ(os.specialFolder(0x7E), "");  // no such folder number
}

TEST(Process, ShortPathNames) {
  win32test::ScratchFolder folder;
  const std::string longName = folder.file("A rather long file name.mp3");
  ASSERT_TRUE(win32test::writeFile(longName, "x"));
  win32::Win32Platform os;
  const auto shortName = os.shortPathName(longName);
  ASSERT_TRUE(shortName.has_value());
  // The long name contains spaces and an 8.3 name cannot, so a backend that merely returned its
  // input would fail here.
  EXPECT_EQ(shortName->find(' '), std::string::npos) << *shortName;
  EXPECT_TRUE(win32test::fileExists(*shortName)) << *shortName;
  EXPECT_EQ(os.shortPathName(folder.file("missing.mp3")), std::nullopt);
}

TEST(Process, NamedLockIsHeldForTheProcessLife) {
  win32::Win32Platform os;
  // The process id keeps two test runs at the same time from meeting on one lock.
  const std::string name = "C:_sonvel-test_" + std::to_string(GetCurrentProcessId()) + "_lock.exe";
  EXPECT_EQ(os.createNamedLock(name), platform::LockResult::Created);
  EXPECT_EQ(os.createNamedLock(name), platform::LockResult::AlreadyExists);
  // A second object of the backend sees it too: the name is the system's.
  win32::Win32Platform other;
  EXPECT_EQ(other.createNamedLock(name), platform::LockResult::AlreadyExists);
}

TEST(Process, Environment) {
  win32::Win32Platform os;
  ASSERT_TRUE(SetEnvironmentVariableA("SONVEL_TEST_VALUE", "Windows_NT"));
  EXPECT_EQ(os.environment("SONVEL_TEST_VALUE"), "Windows_NT");
  // A null value deletes the variable, and the backend must report that as no value rather than as
  // an empty string.
  ASSERT_TRUE(SetEnvironmentVariableA("SONVEL_TEST_VALUE", nullptr));
  EXPECT_EQ(os.environment("SONVEL_TEST_VALUE"), std::nullopt);
  // 5000 characters would be cut by a small fixed buffer, so the comparison holds only if the read
  // fits its buffer to the value.
  const std::string longValue(5000, 'v');
  ASSERT_TRUE(SetEnvironmentVariableA("SONVEL_TEST_VALUE", longValue.c_str()));
  EXPECT_EQ(os.environment("SONVEL_TEST_VALUE"), longValue);
}

TEST(Process, VersionAndRegistry) {
  win32::Win32Platform os;
  const platform::VersionInfo version = os.versionInfo();
  EXPECT_TRUE(version.extendedQueryOk);
  EXPECT_EQ(version.platformId, 2u);  // the NT family
  EXPECT_GE(version.major, 5u);
  const auto product =
      os.registryString("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "ProductName");
  ASSERT_TRUE(product.has_value());
  EXPECT_NE(product->find("Windows"), std::string::npos) << *product;
  EXPECT_TRUE(os.registryKeyExists("SOFTWARE\\Microsoft"));
  EXPECT_FALSE(os.registryKeyExists("SOFTWARE\\No such key for sonvel"));
  // The key exists but the value does not; this too must give nullopt, not an empty string.
  EXPECT_EQ(os.registryString("SOFTWARE\\Microsoft", "No such value"), std::nullopt);
}

TEST(Process, PlatformTraits) {
  win32::Win32Platform os;
  EXPECT_EQ(os.pathStyle(), platform::PathStyle::Windows);
  EXPECT_STREQ(os.lineEnding(), "\r\n");
  const platform::LocalTime now = os.localTime();
  EXPECT_GE(now.year, 2000);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.hundredths >= 0 && now.hundredths < 100);
}

}  // namespace
