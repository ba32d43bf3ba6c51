// Scripted dialogs and boxes, recorded calls, and the process's surroundings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/constants.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::Window;

// Gives a test a small tree of real files and a simulated platform whose current folder is the
// root of that tree. The relative names in the tests depend on this folder, and a dialog can move
// it.
class Dialogs : public ::testing::Test {
 protected:
  Dialogs() {
    std::filesystem::create_directories(dir / "music");
    for (const char* name : {"music/a.mp3", "music/b.mp3", "music/noext", "top.wav"}) {
      std::ofstream(dir / name) << "x";
    }
    // The members are complete before this body runs, so the platform can be installed and used
    // from here on.
    platform::install(&sim);
    sim.setCurrentFolder(dir.string());
  }

  // What a dialog call leaves behind, copied out of the request so that it outlives the buffer
  // made in run().
  struct Result {
    bool ok;
    std::string buffer;  // NULs shown as '|', up to the double NUL
    std::uint16_t offset, extension;
  };
  // Makes one dialog call with the answer scripted beforehand; without a script the dialog counts
  // as cancelled. The starting folder is read from the simulation at the time of the call.
  Result run(std::uint32_t flags) {
    std::vector<char> buffer(0x8000, '\0');
    platform::OpenFileRequest request;
    // The length is explicit because the text contains NULs: 11 + 1 + 5 + 1 = 18 characters. Built
    // from the literal alone, the string would end after "Audio Files".
    request.filter = std::string("Audio Files\0*.mp3\0", 18);
    request.file = buffer;
    request.title = "Select a File(s)";
    request.initialDir = sim.currentFolder();
    request.flags = flags;
    const bool ok = sim.getOpenFileName(request);
    std::string text;
    // Two NULs in a row end the selection, while a single one separates its parts: a folder, a.mp3
    // and b.mp3 come out as "folder|a.mp3|b.mp3". An untouched buffer gives an empty text. The
    // bound on i + 1 keeps the look ahead inside the buffer.
    for (std::size_t i = 0; i + 1 < buffer.size() && !(buffer[i] == 0 && buffer[i + 1] == 0); ++i) {
      text.push_back(buffer[i] ? buffer[i] : '|');
    }
    return {ok, text, request.fileOffset, request.fileExtension};
  }
  std::string at(const std::string& name) { return (dir / name).string(); }

  // Has to stay declared before dir, which is initialised from its path, since members are
  // initialised in order of declaration.
  testing_support::ScratchFolder scratch{"sim-dialog-test"};
  const std::filesystem::path dir = scratch.path();
  sim::SimPlatform sim;
};

constexpr std::uint32_t kMulti =
    platform::OFN_FILEMUSTEXIST | platform::OFN_EXPLORER | platform::OFN_ALLOWMULTISELECT;

TEST_F(Dialogs, TheSelectionBufferIsFilledAsTheSystemFillsIt) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::uint32_t flags;
    bool ok;
    std::string buffer;
    std::uint16_t offset, extension;
  };
  const std::string music = at("music");
  // The expected offsets are built on the length of the folder path, as the scratch folder's own
  // length is not fixed. With length L the name starts at L + 1, after the slash, and the
  // extension of "a.mp3" at L + 3.
  const auto musicLength = static_cast<std::uint16_t>(music.size());
  // For "noext" the extension offset is L + 1 + 5 = L + 6, the position of the closing NUL, while
  // a multiple selection reports 0. Missing files are skipped, the first file found sets the
  // folder, and files from another folder are dropped. Without the multi-selection flag the first
  // file is the answer.
  const Case cases[] = {
      {"one file",
       {"music/a.mp3"},
       kMulti,
       true,
       music + "/a.mp3",
       static_cast<std::uint16_t>(musicLength + 1),
       static_cast<std::uint16_t>(musicLength + 3)},
      {"no extension",
       {at("music/noext")},
       kMulti,
       true,
       music + "/noext",
       static_cast<std::uint16_t>(musicLength + 1),
       static_cast<std::uint16_t>(musicLength + 6)},
      {"several",
       {"music/a.mp3", "music/b.mp3"},
       kMulti,
       true,
       music + "|a.mp3|b.mp3",
       static_cast<std::uint16_t>(musicLength + 1),
       0},
      {"several without multi-selection",
       {"music/b.mp3", "music/a.mp3"},
       platform::OFN_FILEMUSTEXIST,
       true,
       music + "/b.mp3",
       static_cast<std::uint16_t>(musicLength + 1),
       static_cast<std::uint16_t>(musicLength + 3)},
      {"a missing file cannot be picked",
       {"music/zz.mp3", "music/a.mp3"},
       kMulti,
       true,
       music + "/a.mp3",
       static_cast<std::uint16_t>(musicLength + 1),
       static_cast<std::uint16_t>(musicLength + 3)},
      {"only one folder",
       {"music/a.mp3", "top.wav"},
       kMulti,
       true,
       music + "/a.mp3",
       static_cast<std::uint16_t>(musicLength + 1),
       static_cast<std::uint16_t>(musicLength + 3)},
      {"nothing that exists", {"music/zz.mp3"}, kMulti, false, "", 0, 0},
      {"cancel", {}, kMulti, false, "", 0, 0},
  };
  for (const auto& c : cases) {
    // The previous row's dialog may have moved the current folder into "music", where
    // "music/a.mp3" would no longer resolve.
    sim.setCurrentFolder(dir.string());
    sim.scriptDialog({c.paths});
    const Result r = run(c.flags);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_EQ(r.buffer, c.buffer) << c.what;
    EXPECT_EQ(r.offset, c.offset) << c.what;
    EXPECT_EQ(r.extension, c.extension) << c.what;
  }
  // Each script serves one dialog, so after the loop none is left.
  EXPECT_FALSE(run(kMulti).ok) << "no answer scripted: cancel";
}

TEST_F(Dialogs, TheDialogIsRecordedAndMovesTheCurrentFolder) {
  std::vector<sim::Recorded> seen;
  sim.onRecord([&](const sim::Recorded& r) { seen.push_back(r); });
  sim.scriptDialog({{"music/a.mp3", "music/b.mp3"}});
  run(kMulti);
  // The folder of the picked files becomes current both in the simulation and in the process
  // itself, so ordinary file calls see the move as well.
  EXPECT_EQ(sim.currentFolder(), at("music"));
  EXPECT_EQ(std::filesystem::current_path(), dir / "music");
  ASSERT_EQ(seen.size(), 1u);
  const auto& record = std::get<sim::DialogRecord>(seen[0]);
  EXPECT_EQ(record.title, "Select a File(s)");
  // The record keeps the folder the dialog was opened in, not the one it moved to.
  EXPECT_EQ(record.initialDir, dir.string());
  EXPECT_EQ(record.filter, std::string("Audio Files\0*.mp3\0", 18));
  EXPECT_EQ(record.flags, kMulti);
  EXPECT_EQ(record.files, (std::vector<std::string>{at("music/a.mp3"), at("music/b.mp3")}));

  // Back to the root first, so that the check after the next dialog can tell whether
  // OFN_NOCHANGEDIR kept the folder in place.
  sim.setCurrentFolder(dir.string());
  sim.scriptDialog({{"music/a.mp3"}});
  run(kMulti | platform::OFN_NOCHANGEDIR);
  EXPECT_EQ(sim.currentFolder(), dir.string());
}

TEST_F(Dialogs, BoxesAnswerWithTheirDefaultButtonUnlessScripted) {
  struct Case {
    std::uint32_t style;
    int answer;
  };
  // The default button is part of the style: 0x100 makes it the second and 0x200 the third. A
  // yes/no box with 0x100 therefore answers IDNO, and a yes/no/cancel box with 0x200 answers 2,
  // which is cancel.
  const Case cases[] = {
      {platform::MB_OK | platform::MB_ICONSTOP, platform::IDOK},
      {platform::MB_YESNO | platform::MB_ICONQUESTION, platform::IDYES},
      {platform::MB_YESNO | 0x100, platform::IDNO},
      {0x3 | 0x200, 2},  // yes/no/cancel, third button
  };
  for (const auto& c : cases) EXPECT_EQ(sim.messageBox({}, "t", "T", c.style), c.answer);
  sim.scriptMessageBox(platform::IDNO);
  EXPECT_EQ(sim.messageBox({}, "Are you sure ?", "Close Window", platform::MB_YESNO),
            platform::IDNO);
  // Four boxes from the loop and the scripted one, so the last has index 4.
  ASSERT_EQ(sim.messageBoxes().size(), 5u);
  EXPECT_EQ(sim.messageBoxes()[4].text, "Are you sure ?");
  EXPECT_EQ(sim.messageBoxes()[4].title, "Close Window");
}

TEST_F(Dialogs, TheShellIsRecorded) {
  const auto icon = sim.loadImage(sim.moduleHandle(), "MAIN", platform::ImageType::Icon, 0, 0, 0);
  EXPECT_TRUE(
      sim.shellAbout({}, "About Sonvel#", "Sonvel version 1.5.1\r\nline", platform::Icon{icon}));
  // ShellExecute reports success by a value above 32, and the simulation answers 42.
  EXPECT_EQ(sim.shellExecute({}, "open", "rundll32.exe", "url.dll,FileProtocolHandler mailto:x",
                             std::nullopt, 0),
            42);
  ASSERT_EQ(sim.aboutBoxes().size(), 1u);
  EXPECT_EQ(sim.aboutBoxes()[0].appText, "About Sonvel#");
  // The box is given a handle alone, so the simulation has to remember the resource name under
  // which the image was loaded.
  EXPECT_EQ(sim.aboutBoxes()[0].iconName, "MAIN");
  ASSERT_EQ(sim.launches().size(), 1u);
  EXPECT_EQ(sim.launches()[0].file, "rundll32.exe");
  // A folder that was not given stays an empty optional and is not recorded as an empty string.
  EXPECT_EQ(sim.launches()[0].folder, std::nullopt);
  sim.clearRecords();
  EXPECT_TRUE(sim.aboutBoxes().empty());
}

// A modal box runs a message loop of its own, so a message posted before it is handed on during
// the call and is gone from the queue afterwards.
TEST_F(Dialogs, ModalCallsHandOnWhatIsQueued) {
  sim.postMessage(Window{}, platform::WM_USER, 0, 0);
  sim.messageBox({}, "t", "T", 0);
  platform::Message m;
  EXPECT_FALSE(sim.peekMessage(m, false));
}

TEST_F(Dialogs, SurroundingsAnswerAsTheSystemWould) {
  // An existing path comes back as it was given, relative or absolute; a path to nothing gives no
  // value.
  EXPECT_EQ(sim.shortPathName("music/a.mp3"), "music/a.mp3");
  EXPECT_EQ(sim.shortPathName(at("top.wav")), at("top.wav"));
  EXPECT_EQ(sim.shortPathName("music/none.mp3"), std::nullopt);
  EXPECT_EQ(sim.specialFolder(platform::CSIDL_PERSONAL), "");
  sim.setSpecialFolder(platform::CSIDL_PERSONAL, at("music"));
  EXPECT_EQ(sim.specialFolder(platform::CSIDL_PERSONAL), at("music"));
  // An empty name, a missing folder and a plain file are refused, and the current folder stays
  // where it was; the relative "music/" below relies on that.
  EXPECT_FALSE(sim.setCurrentFolder(""));
  EXPECT_FALSE(sim.setCurrentFolder("nowhere"));
  EXPECT_FALSE(sim.setCurrentFolder("top.wav"));
  EXPECT_TRUE(sim.setCurrentFolder("music/"));
  // The folder is kept in plain form: the trailing slash is gone, and ".." is resolved to the
  // parent.
  EXPECT_EQ(sim.currentFolder(), at("music"));
  EXPECT_TRUE(sim.setCurrentFolder(".."));
  EXPECT_EQ(sim.currentFolder(), dir.string());

  const auto v = sim.versionInfo();
  EXPECT_EQ(v.platformId, 2u);
  EXPECT_GE(v.major, 6u);
  EXPECT_EQ(sim.pathStyle(), platform::PathStyle::Posix);
  EXPECT_STREQ(sim.lineEnding(), "\n");
  EXPECT_EQ(sim.createNamedLock("x"), platform::LockResult::Created);
  // A second request for the same name is told that the lock exists, even within one process.
  EXPECT_EQ(sim.createNamedLock("x"), platform::LockResult::AlreadyExists);
}

TEST_F(Dialogs, LocalTimeFollowsTheVirtualClock) {
  sim.setLocalTime({2026, 12, 31, 23, 59, 59, 50});
  // 600 ms are 60 hundredths, and 50 + 60 = 110 leaves 10 and carries a second, which rolls over
  // the minute, hour, day, month and year.
  sim.advanceClock(600);
  const auto t = sim.localTime();
  EXPECT_EQ(std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.hundredths),
            std::make_tuple(2027, 1, 1, 0, 0, 0, 10));
}

TEST_F(Dialogs, ProfileFilesResolveAgainstTheCurrentFolder) {
  EXPECT_TRUE(sim.writeProfileString("MRU", "Item", "2", "mru.ini"));
  // Written under a relative name and read back under the absolute one, so both have to lead to
  // the same file.
  EXPECT_EQ(sim.profileString("MRU", "Item", "", at("mru.ini")), "2");
  std::ifstream in(dir / "mru.ini");
  const std::string content((std::istreambuf_iterator<char>(in)), {});
  // Profile files use the platform's own line ending, which is "\n" here, so no carriage return
  // may appear.
  EXPECT_EQ(content.find('\r'), std::string::npos);
}

}  // namespace
