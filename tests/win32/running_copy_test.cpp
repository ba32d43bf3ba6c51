// What the Windows backend gives the player for folders, texts and the copy
// that runs: a folder's entries as Explorer shows them, UTF-8 in the code page,
// and only WM_COPYDATA from a copy of this program on this desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"
#include "scratch_folder.h"

namespace {

using Kind = platform::FolderEntry::Kind;

// Four entries are made, two of them with an attribute set. Both HIDDEN and SYSTEM must come back
// as hidden, on a file as well as on a folder.
TEST(RunningCopy, AFolderListsItsEntriesWithWhatExplorerHides) {
  win32test::ScratchFolder folder;
  ASSERT_TRUE(win32test::writeFile(folder.file("a.mp3"), "x"));
  ASSERT_TRUE(win32test::writeFile(folder.file("hidden.mp3"), "x"));
  ASSERT_TRUE(SetFileAttributesA(folder.file("hidden.mp3").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(CreateDirectoryA(folder.file("Sub").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(folder.file("System").c_str(), nullptr));
  ASSERT_TRUE(SetFileAttributesA(folder.file("System").c_str(), FILE_ATTRIBUTE_SYSTEM));
  win32::Win32Platform os;
  auto entries = os.folderEntries(folder.path());
  ASSERT_TRUE(entries.has_value());
  // The entries may come back in another order than the table's, so both sides use byte order:
  // capitals sort before small letters, which puts "System" ahead of "a.mp3".
  std::sort(entries->begin(), entries->end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  struct Expected {
    const char* name;
    Kind kind;
    bool hidden;
  } expected[] = {
      {"Sub", Kind::Folder, false},
      {"System", Kind::Folder, true},
      {"a.mp3", Kind::File, false},
      {"hidden.mp3", Kind::File, true},
  };
  // This has to stop the test on a mismatch, because the loop indexes the table by the entry's
  // number. A count of four also shows that "." and ".." are left out.
  ASSERT_EQ(entries->size(), std::size(expected));
  for (std::size_t i = 0; i < entries->size(); ++i) {
    EXPECT_EQ((*entries)[i].name, expected[i].name);
    EXPECT_EQ((*entries)[i].kind, expected[i].kind) << expected[i].name;
    EXPECT_EQ((*entries)[i].hidden, expected[i].hidden) << expected[i].name;
  }
  // An empty folder and a missing one must stay distinguishable: an empty list for the first, no
  // value for the second.
  EXPECT_EQ(os.folderEntries(folder.file("Sub")), std::vector<platform::FolderEntry>{});
  EXPECT_EQ(os.folderEntries(folder.file("missing")), std::nullopt);
  SetFileAttributesA(folder.file("hidden.mp3").c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(folder.file("System").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(RunningCopy, Utf8BecomesTheCodePagesTextOrNothing) {
  win32::Win32Platform os;
  EXPECT_EQ(os.fromUtf8("plain.mp3"), "plain.mp3");
  EXPECT_EQ(os.fromUtf8("\xC3"), std::nullopt);              // cut
  EXPECT_EQ(os.fromUtf8("\xE4\xB8\xAD.mp3"), std::nullopt);  // no Western code page holds it
  // The expected bytes hold in code page 1252 alone: C3 A9 becomes E9, E2 82 AC becomes 80 and E2
  // 80 A6 becomes 85.
  if (GetACP() == 1252) {
    EXPECT_EQ(os.fromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xE2\x80\xA6"), "\xE9t\xE9 \x80\x85");
  }
  // The ending counts whatever its case, and it is taken from the file's own name: ".mp3" in a
  // folder's name does not make a list playable.
  EXPECT_TRUE(os.playsFileNamed("C:\\Music\\A.MP3"));
  EXPECT_TRUE(os.playsFileNamed("C:\\Music\\b.mid"));
  EXPECT_FALSE(os.playsFileNamed("C:\\Music.mp3\\list.m3u"));
}

// Holds a copy of the bytes, since the memory behind WM_COPYDATA is valid only while the message
// is being handled.
struct Handed {
  std::uintptr_t kind = 0;
  std::string bytes;
};
std::vector<Handed> handed;

platform::LResult receivingProc(platform::Window w, std::uint32_t message, platform::WParam wp,
                                platform::LParam lp) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const platform::CopyData*>(lp);
    // The length is passed along because the bytes need not end in NUL and may contain one.
    handed.push_back({data->kind, std::string(static_cast<const char*>(data->bytes), data->size)});
    return 1;
  }
  return platform::os().defWindowProc(w, message, wp, lp);
}

// Each case sends WM_COPYDATA straight to the form and checks two things: whether receivingProc
// was handed anything, and whether the sender got a non-zero answer. The platform is installed
// before the form is created, because receivingProc calls platform::os() for the messages of
// creation.
TEST(RunningCopy, OnlyDataOfThisProgramFromThisDesktopReachesTheForm) {
  win32::Win32Platform os;
  platform::install(&os);
  // The process id keeps two runs of this test at the same time from meeting on one lock.
  const std::string lock = "C:_sonvel-copy-test_" + std::to_string(GetCurrentProcessId());
  ASSERT_EQ(os.createNamedLock(lock), platform::LockResult::Created);
  platform::WindowClass cls;
  cls.name = "SonvelCopyTestForm";
  cls.proc = receivingProc;
  ASSERT_TRUE(os.registerClass(cls));
  platform::WindowCreation creation;
  creation.className = cls.name;
  creation.style = WS_POPUP;
  const HWND form = win32::hwnd(os.createWindow(creation));
  const HWND sender = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(form && sender);
  // A handover is the lock's name, one NUL and the payload. The NUL is added as a counted string,
  // because appending the literal "\0" would add nothing.
  const auto envelope = [](const std::string& name, const std::string& payload) {
    return name + std::string(1, '\0') + payload;
  };
  struct Case {
    const char* what;
    std::string data;
    HWND from;
    DWORD size;  // 0: the data's own
    bool reaches;
  } cases[] = {
      {"this program's lock", envelope(lock, "files"), sender, 0, true},
      {"another program's lock", envelope(lock + "x", "files"), sender, 0, false},
      {"the lock without its end", lock + "files", sender, 0, false},
      {"no sender", envelope(lock, "files"), nullptr, 0, false},
      {"more than a handover holds", envelope(lock, "files"), sender,
       static_cast<DWORD>(lock.size() + 2 + platform::kMaxCopyData), false},
  };
  // Not const, because COPYDATASTRUCT takes a pointer to writable data.
  for (Case& c : cases) {
    handed.clear();
    // The last case claims a payload of kMaxCopyData + 1 bytes after the name and its NUL, far
    // more than its string holds, so it must be turned down by size before the bytes are read.
    COPYDATASTRUCT copy{0x5346, c.size ? c.size : static_cast<DWORD>(c.data.size()), c.data.data()};
    const LRESULT answer = SendMessageA(form, WM_COPYDATA, reinterpret_cast<WPARAM>(c.from),
                                        reinterpret_cast<LPARAM>(&copy));
    EXPECT_EQ(handed.size(), c.reaches ? 1u : 0u) << c.what;
    EXPECT_EQ(answer != 0, c.reaches) << c.what;
    if (c.reaches && !handed.empty()) {
      EXPECT_EQ(handed[0].kind, 0x5346u);
      // The name and its NUL are gone by now: the procedure sees the payload alone.
      EXPECT_EQ(handed[0].bytes, "files");
    }
  }
  // A second start finds no other copy's window here: nothing answers.
  win32::Win32Platform second;
  // The first platform still holds the lock it created above, so the same name is already taken.
  EXPECT_EQ(second.createNamedLock(lock), platform::LockResult::AlreadyExists);
  EXPECT_EQ(second.sendToRunningCopy(cls.name, 1, "files"), std::nullopt);
  DestroyWindow(sender);
  DestroyWindow(form);
  // Comes after the windows are destroyed, since their last messages still pass through
  // receivingProc to platform::os().
  platform::install(nullptr);
}

}  // namespace
