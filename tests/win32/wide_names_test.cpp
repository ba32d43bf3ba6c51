// Names the ANSI code page cannot hold: the backend hands them to the program
// in the carried form ("?10E5"), and every call that takes one back (MCI, the
// media window, menus, file tests, folders) reaches the same file or shows the
// same text. Georgian letters are in no ANSI code page, whatever Wine's is.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/system.h"
#include "platform/win32/text_codec.h"
#include "platform/win32/win32_platform.h"
#include "scratch_folder.h"
#include "tone_wav.h"

namespace {

const std::wstring kName = L"\u10E5\u10D0\u10E0\u10D8";  // "ქარი"
const std::string kCarried = "?10E5?10D0?10E0?10D8";

class WideNames : public testing::Test {
 protected:
  void SetUp() override {
    platform::install(&os);
    wideFolder = win32::wideFromAnsi(folder.path());
    const std::wstring path = wideFolder + L"\\" + kName + L".wav";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string tone = win32test::toneWav(1200);
    DWORD written = 0;
    WriteFile(file, tone.data(), static_cast<DWORD>(tone.size()), &written, nullptr);
    CloseHandle(file);
    carriedPath = folder.path() + "\\" + kCarried + ".wav";
  }
  void TearDown() override { platform::install(nullptr); }

  win32::Win32Platform os;
  win32test::ScratchFolder folder;
  std::wstring wideFolder;
  std::string carriedPath;
};

TEST_F(WideNames, AreCarriedOnlyWhereTheCodePageFails) {
  EXPECT_EQ(win32::textFromWide(wideFolder + L"\\" + kName + L".wav"), carriedPath);
  EXPECT_EQ(win32::wideFromText(carriedPath), wideFolder + L"\\" + kName + L".wav");
  EXPECT_EQ(win32::textFromWide(L"C:\\Music\\Song One.wav"), "C:\\Music\\Song One.wav");
  // A "?" that carries nothing stays itself.
  EXPECT_EQ(win32::wideFromText("What?"), L"What?");
  EXPECT_EQ(win32::wideFromText("?12"), L"?12");
}

TEST_F(WideNames, ReachTheirFile) {
  EXPECT_EQ(os.fileKind(carriedPath), platform::FileKind::File);
  EXPECT_EQ(os.fileKind(folder.path() + "\\?10E5.wav"), platform::FileKind::None);
  EXPECT_EQ(os.fileKind(folder.path()), platform::FileKind::Folder);
  // The short form names the same file in letters every code page holds.
  const std::optional<std::string> shortPath = os.shortPathName(carriedPath);
  ASSERT_TRUE(shortPath.has_value());
  EXPECT_EQ(os.fileKind(*shortPath), platform::FileKind::File);

  // MCI opens it by the carried name, and the media window measures it.
  platform::MciOpenParams params{.deviceType = "WaveAudio", .elementName = carriedPath.c_str()};
  ASSERT_EQ(os.mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, &params), 0u);
  ASSERT_NE(params.deviceId, 0u);
  EXPECT_EQ(os.mciSendCommand(params.deviceId, MCI_CLOSE, 0, nullptr), 0u);
  platform::WindowCreation creation;
  creation.className = "STATIC";
  creation.style = WS_POPUP;
  const platform::Window parent = os.createWindow(creation);
  const platform::Window player =
      os.mciWndCreate(parent, 0, WS_CHILD | MCIWNDF_NOERRORDLG, carriedPath);
  ASSERT_TRUE(player);
  EXPECT_EQ(os.sendMessage(player, MCIWNDM_GETLENGTH, 0, 0), 1200);
  os.destroyWindow(parent);
}

TEST_F(WideNames, FoldersComeBackInAFormTheProgramCanOpen) {
  const std::wstring inner = wideFolder + L"\\" + kName;
  ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
  const std::string carriedFolder = folder.path() + "\\" + kCarried;
  const std::string before = os.currentFolder();
  ASSERT_TRUE(os.setCurrentFolder(carriedFolder));
  // The current folder comes back in its short form, which plain C file calls open.
  const std::string current = os.currentFolder();
  EXPECT_TRUE(os.setCurrentFolder(before));
  EXPECT_EQ(current.find('?'), std::string::npos) << current;
  EXPECT_EQ(os.fileKind(current), platform::FileKind::Folder);
  const DWORD attributes = GetFileAttributesA(current.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
}

TEST_F(WideNames, ShowInMenusAsThemselves) {
  const platform::Menu menu = os.createPopupMenu();
  ASSERT_TRUE(os.appendMenu(menu, MF_STRING, 7, kCarried + " (0'01)"));
  ASSERT_TRUE(os.appendMenu(menu, MF_STRING, 8, std::string("Caf\xE9 (0'02)")));
  wchar_t text[64] = {};
  GetMenuStringW(win32::hmenu(menu), 7, text, 64, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(text), kName + L" (0'01)");
  GetMenuStringW(win32::hmenu(menu), 8, text, 64, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(text), win32::wideFromAnsi("Caf\xE9 (0'02)"));
  os.destroyMenu(menu);
}

}  // namespace
