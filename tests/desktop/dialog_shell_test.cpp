// The file dialog's answer in the system's packed form, the launcher's targets,
// and the process services.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/desktop/dialogs.h"
#include "platform/desktop/process.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/scratch_folder.h"

namespace desktop_test {
namespace {

// Keeps all 64 bytes, zeros included, so the separators can be compared.
std::string bufferText(const std::array<char, 64>& b) { return std::string(b.data(), b.size()); }

// One path is packed whole; several become the folder, then the bare names, closed by an extra
// NUL. The lengths 13 and 20 are given because the literals contain NULs. The extension is an
// index into the text: in "/music/a.mp3" the "m" after the dot is at 9. It is 0 without an
// extension or with several files.
TEST(FileDialogAnswer, OnePathOrAFolderWithNames) {
  struct Case {
    std::vector<std::string> paths;
    std::string packed;  // up to the final NUL
    std::uint16_t extension;
  } cases[] = {
      {{"/music/a.mp3"}, std::string("/music/a.mp3\0", 13), 9},
      {{"/music/noext"}, std::string("/music/noext\0", 13), 0},
      {{"/music/a.mp3", "/music/b.wav"}, std::string("/music\0a.mp3\0b.wav\0\0", 20), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    std::array<char, 64> buffer{};
    platform::OpenFileRequest r;
    r.file = buffer;
    ASSERT_TRUE(desktop::packSelection(c.paths, r));
    EXPECT_EQ(bufferText(buffer).substr(0, c.packed.size()), c.packed);
    EXPECT_EQ(r.fileExtension, c.extension);
  }
  std::array<char, 8> small{};
  platform::OpenFileRequest r;
  r.file = small;
  // The path has 20 characters and the buffer 8 bytes, so packing must refuse.
  EXPECT_FALSE(desktop::packSelection({"/music/long-name.mp3"}, r));
}

TEST(FileDialogFilter, TheSystemsFilterTextBecomesQtFilters) {
  // The explicit 36 counts both NULs: 11 + 1 + 23 + 1. A plain literal would stop after the label.
  std::string text("Audio Files\0*.mp3;*.wma;*.wav;*.mid\0", 36);
  EXPECT_EQ(desktop::qtFilters(text),
            std::vector<std::string>{"Audio Files (*.mp3 *.wma *.wav *.mid)"});
  EXPECT_TRUE(desktop::qtFilters("").empty());
}

// The handler's name is cut from the parameters and the rest is the target. Other rundll32 calls
// give an empty target, and a plain file is its own.
TEST(Launcher, TheUrlHandlerCallOpensItsUrl) {
  struct Case {
    std::optional<std::string> file, parameters;
    std::string target;
  } cases[] = {
      {"rundll32.exe", "url.dll,FileProtocolHandler mailto:a@b.c?subject=Sonvel%20Feedback:",
       "mailto:a@b.c?subject=Sonvel%20Feedback:"},
      {"RUNDLL32.EXE", "shell32.dll,Control_RunDLL", ""},
      {"/tmp/readme.txt", std::nullopt, "/tmp/readme.txt"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::launchTarget(c.file, c.parameters), c.target);
  // By the shell's convention, values up to 32 mean failure, here for an empty target.
  EXPECT_LE(desktop::launch(""), 32);
}

class ProcessTest : public DesktopFixture {};

TEST_F(ProcessTest, SurroundingsOfTheProcess) {
  EXPECT_EQ(os.pathStyle(), platform::PathStyle::Posix);
  EXPECT_STREQ(os.lineEnding(), "\n");
  EXPECT_TRUE(std::filesystem::is_directory(os.specialFolder(platform::CSIDL_PERSONAL)));
  // A folder without a counterpart on this system comes back as empty text.
  EXPECT_EQ(os.specialFolder(platform::CSIDL_PROGRAM_FILES), "");
  // A missing path gives no value, while an existing one comes back unchanged.
  EXPECT_EQ(os.shortPathName("/no/such/file"), std::nullopt);
  EXPECT_EQ(os.shortPathName("/tmp"), std::optional<std::string>("/tmp"));
  EXPECT_EQ(desktop::realExecutablePath(), std::filesystem::read_symlink("/proc/self/exe"));
  platform::VersionInfo v = os.versionInfo();
  EXPECT_EQ(v.platformId, 2u);
  EXPECT_GE(v.major, 6u);  // start-up leaves the keyboard alone
}

TEST_F(ProcessTest, ProfileFilesUseTheLineEndingOfThisBuild) {
  const testing_support::ScratchFolder scratch("sonvel-desktop-profile");
  const std::string file = scratch.path() / "profile.ini";
  ASSERT_TRUE(
      os.writeProfileString(std::string("MRU"), std::string("Item"), std::string("3"), file));
  // Section and key are asked for in another letter case than they were written, so the lookup
  // must ignore case.
  EXPECT_EQ(os.profileString(std::string("mru"), std::string("ITEM"), "", file), "3");
  // Binary mode shows the bytes as they were written, so a carriage return could not hide.
  std::ifstream in(file, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace desktop_test
