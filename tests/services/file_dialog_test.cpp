/*
 * Drives GETFILE against a fake open-file dialog and checks both directions: the request it builds
 * (filter, flags, owner, buffer) and the paths it unpacks from the bytes the dialog leaves. A
 * multiple selection arrives as a folder followed by names, separated by NULs, and must come back
 * as full paths. Tables of cases run the unpacking and the repair of doubled separators in Windows
 * and POSIX style. Each test installs its own fake, so chosen answers and records do not carry
 * over.
 */
#include "framework/services/file_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_platform.h"
#include "framework/core/registry.h"
#include "platform/constants.h"

namespace {

using platform::PathStyle;
using testing_services::InstalledFake;
using tvx::Value;
using namespace std::string_literals;

// Turns plain strings into the list type that GETFILE returns, for use as an expected value.
runtime::List texts(std::vector<std::string> items) { return {items.begin(), items.end()}; }

// What the dialog writes: the bytes (NULs included) and the extension offset.
struct Pick {
  std::string bytes;
  std::uint16_t extension = 0;
};

// Makes the fake dialog answer with the pick, or cancel when there is none. The pick is captured
// by value because the dialog runs after this function has returned.
void fillWith(InstalledFake& installed, std::optional<Pick> pick) {
  installed.fake.dialog = [pick](platform::OpenFileRequest& request) {
    if (!pick) return false;
    // Cut to the buffer's size, so an oversized pick fills it to the last byte and leaves no
    // closing NUL.
    std::copy_n(pick->bytes.begin(), std::min(pick->bytes.size(), request.file.size()),
                request.file.begin());
    request.fileExtension = pick->extension;
    return true;
  };
}

TEST(FileDialog, SonvelsCallFillsTheRequestAsTheSystemExpects) {
  InstalledFake installed;
  bool zeroFilled = false;
  std::size_t bufferSize = 0;
  installed.fake.dialog = [&](platform::OpenFileRequest& request) {
    // Looked at inside the dialog, while the buffer is still as GETFILE prepared it.
    bufferSize = request.file.size();
    zeroFilled = std::all_of(request.file.begin(), request.file.end(), [](char c) { return !c; });
    return false;
  };
  runtime::List filters{runtime::List{"Audio Files", "*.mp3;*.wma;*.wav;*.mid"}};
  EXPECT_EQ(tvx::GETFILE(filters, "Select a File(s)", "D:\\Music", true, false), runtime::List{});
  ASSERT_EQ(installed.fake.dialogRequests.size(), 1u);
  const auto& r = installed.fake.dialogRequests[0];
  // The s suffix keeps the NULs inside the literal. Each part ends with one, and the string's own
  // terminator supplies the second NUL that closes the list.
  EXPECT_EQ(r.filter, "Audio Files\0*.mp3;*.wma;*.wav;*.mid\0"s);
  EXPECT_EQ(r.flags, 0x81200u);
  EXPECT_EQ(r.filterIndex, 1u);
  EXPECT_EQ(r.maxFileTitle, 512u);
  EXPECT_EQ(r.owner, installed.fake.active);
  EXPECT_EQ(r.title, "Select a File(s)");
  EXPECT_EQ(r.initialDir, "D:\\Music");
  EXPECT_GE(bufferSize, 1000u * 260u);  // thousands of names fit
  EXPECT_EQ(bufferSize, tvx::file_dialog::kSelectionBufferBytes);
  EXPECT_TRUE(zeroFilled);
}

TEST(FileDialog, WithoutAnActiveWindowTheMainFormOwnsIt) {
  InstalledFake installed;
  installed.fake.active = platform::Window{};
  // The registry is shared by the tests and not reset by the fake. It is put back before the
  // check, so a failure there cannot leave the handle behind.
  tvx::registry().MainWindowHandle = platform::Window{42};
  tvx::GETFILE();
  tvx::registry().MainWindowHandle = platform::Window{};
  EXPECT_EQ(installed.fake.dialogRequests.at(0).owner, platform::Window{42});
}

TEST(FileDialog, AbsentTitleAndFolderAreNone) {
  InstalledFake installed;
  // Without the multi argument a cancel gives an empty text; in multi mode it gives an empty list.
  EXPECT_EQ(tvx::GETFILE(), Value(""));
  const auto& r = installed.fake.dialogRequests.at(0);
  // Absent arguments must arrive as no value, not as empty texts.
  EXPECT_EQ(r.title, std::nullopt);
  EXPECT_EQ(r.initialDir, std::nullopt);
  EXPECT_EQ(r.filter, "");
  EXPECT_EQ(r.flags, 0x1000u);
}

// 0x1000 is set in each case. The first argument, multiple selection, adds 0x80200 and the second
// adds 0x8, so both together give 0x81208.
TEST(FileDialog, FlagWord) {
  using tvx::file_dialog::flags;
  EXPECT_EQ(flags(false, false), 0x1000u);
  EXPECT_EQ(flags(true, false), 0x81200u);
  EXPECT_EQ(flags(false, true), 0x1008u);
  EXPECT_EQ(flags(true, true), 0x81208u);
}

TEST(FileDialog, FilterText) {
  using tvx::file_dialog::filterText;
  EXPECT_EQ(filterText(Value()), "");
  EXPECT_EQ(filterText(runtime::List{}), "");
  // An element that is not a list of two is skipped without disturbing the pairs around it.
  EXPECT_EQ(filterText(runtime::List{runtime::List{"A", "*.a"}, "not a pair",
                                     runtime::List{"only one"}, runtime::List{"B", "*.b;*.c"}}),
            "A\0*.a\0B\0*.b;*.c\0"s);
}

TEST(FileDialog, ASelectionTooLargeForTheBufferSaysHowManyFilesFitAndGivesNothing) {
  InstalledFake installed;
  installed.fake.dialog = [](platform::OpenFileRequest& request) {
    // The dialog returns false for this error as well as for a cancel, so the error code is all
    // that tells them apart.
    request.error = platform::FNERR_BUFFERTOOSMALL;
    return false;
  };
  EXPECT_EQ(tvx::GETFILE(Value(), "Select a File(s)", Value(), true), runtime::List{});
  ASSERT_EQ(installed.fake.boxes.size(), 1u);
  const auto& box = installed.fake.boxes[0];
  EXPECT_EQ(box.title, "Select a File(s)");
  EXPECT_EQ(box.text, "Too many files were chosen at once: choose at most " +
                          std::to_string(tvx::file_dialog::kFilesThatAlwaysFit) + " files.");
  EXPECT_EQ(box.owner, installed.fake.active.value);
  // So many names of the longest kind, in the deepest folder, still fit.
  using namespace tvx::file_dialog;
  // The sum follows the layout of the buffer: the folder and its NUL, each name with its NUL, and
  // one more NUL to close the list.
  EXPECT_LE(kLongestFolder + 1 + kFilesThatAlwaysFit * (kLongestName + 1) + 1,
            kSelectionBufferBytes);
  EXPECT_GE(kFilesThatAlwaysFit, 1000u);

  // A cancel says nothing.
  installed.fake.dialog = [](platform::OpenFileRequest&) { return false; };
  EXPECT_EQ(tvx::GETFILE(Value(), "Select a File(s)", Value(), true), runtime::List{});
  // Still the one box from the first call, as the records are not cleared.
  EXPECT_EQ(installed.fake.boxes.size(), 1u);
}

// One answer of the dialog and what GETFILE must make of it. The type of expected matters too:
// single mode gives a text and multi mode a list, even for one file.
struct SelectionCase {
  const char* what;
  PathStyle style;
  bool multi;
  std::optional<Pick> pick;  // none: cancelled
  Value expected;
};

class Selections : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selections, Unpacked) {
  const auto& c = GetParam();
  InstalledFake installed;
  installed.fake.style = c.style;
  fillWith(installed, c.pick);
  EXPECT_EQ(tvx::GETFILE(Value(), Value(), Value(), c.multi), c.expected) << c.what;
}

// Builds the bytes of a multiple selection: the folder, the names and a second NUL at the end. For
// 2 that is D:\Many, t1.mp3 and t2.mp3, each closed by a NUL, then one more. For 5000 it comes to
// about 48,900 bytes.
std::string names(int count) {
  std::string bytes = "D:\\Many"s + '\0';
  for (int i = 1; i <= count; ++i) bytes += "t" + std::to_string(i) + ".mp3" + '\0';
  return bytes + '\0';
}

// The paths that must come out of names(count), in the same order.
runtime::List joined(int count) {
  runtime::List paths;
  for (int i = 1; i <= count; ++i) paths.push_back("D:\\Many\\t" + std::to_string(i) + ".mp3");
  return paths;
}

// Longer than the usual 260-character path limit, to show that no name is cut.
const std::string kLongName(600, 'n');
// A text of this length fills the whole buffer, which is how the cases below leave out the closing
// NUL.
constexpr std::size_t kBuffer = tvx::file_dialog::kSelectionBufferBytes;

constexpr auto W = PathStyle::Windows;
constexpr auto P = PathStyle::Posix;

// Picks of one full path carry an extension offset above 0, while those with a folder and names
// leave it at 0. A folder that already ends in a separator, such as a drive root, must not produce
// a doubled one. A name that runs to the end of the buffer without a NUL is dropped, but complete
// names before it are kept. In POSIX style a backslash is part of the name.
INSTANTIATE_TEST_SUITE_P(
    BothStyles, Selections,
    ::testing::Values(
        SelectionCase{"one file, single mode", W, false, Pick{"D:\\Music\\a.mp3", 14},
                      Value("D:\\Music\\a.mp3")},
        SelectionCase{"one file, multi mode", W, true, Pick{"D:\\Music\\a.mp3", 14},
                      texts({"D:\\Music\\a.mp3"})},
        SelectionCase{"two files", W, true, Pick{"D:\\Music\0a.mp3\0b.mp3\0\0"s},
                      texts({"D:\\Music\\a.mp3", "D:\\Music\\b.mp3"})},
        SelectionCase{"drive root", W, true, Pick{"E:\\\0a.mp3\0b.mp3\0\0"s},
                      texts({"E:\\a.mp3", "E:\\b.mp3"})},
        SelectionCase{"network folder", W, true, Pick{"\\\\srv\\share\0a.mp3\0b.mp3\0\0"s},
                      texts({"\\\\srv\\share\\a.mp3", "\\\\srv\\share\\b.mp3"})},
        SelectionCase{"cancel, single mode", W, false, std::nullopt, Value("")},
        SelectionCase{"cancel, multi mode", W, true, std::nullopt, runtime::List{}},
        SelectionCase{"success with nothing written", W, true, Pick{""}, runtime::List{}},
        SelectionCase{"folder without names", W, true, Pick{"D:\\Music\0\0"s},
                      texts({"D:\\Music"})},
        SelectionCase{"70 files, all of them", W, true, Pick{names(70)}, joined(70)},
        SelectionCase{"more than 32 KiB of names", W, true, Pick{names(5000)}, joined(5000)},
        SelectionCase{"long names are kept whole", W, true,
                      Pick{"D:\\M\0"s + kLongName + '\0' + '\0'}, texts({"D:\\M\\" + kLongName})},
        SelectionCase{"a buffer without its NUL", W, false, Pick{std::string(kBuffer, 'a'), 3},
                      Value("")},
        SelectionCase{"a last name without its NUL", W, true,
                      Pick{"D:\\M\0a.mp3\0"s + std::string(kBuffer, 'b')}, texts({"D:\\M\\a.mp3"})},
        SelectionCase{"POSIX, two files", P, true, Pick{"/home/ann\0a.mp3\0b.mp3\0\0"s},
                      texts({"/home/ann/a.mp3", "/home/ann/b.mp3"})},
        SelectionCase{"POSIX, root folder", P, true, Pick{"/\0a.mp3\0\0"s}, texts({"/a.mp3"})},
        SelectionCase{"POSIX, folder ending in a slash", P, true, Pick{"/m//\0a.mp3\0\0"s},
                      texts({"/m/a.mp3"})},
        SelectionCase{"POSIX, leading double slash", P, true, Pick{"//srv/x\0a.mp3\0\0"s},
                      texts({"//srv/x/a.mp3"})},
        SelectionCase{"POSIX, backslashes are name characters", P, true,
                      Pick{"/m\0a\\\\b.mp3\0\0"s}, texts({"/m/a\\\\b.mp3"})},
        SelectionCase{"POSIX, one path", P, true, Pick{"/m/a.mp3", 5}, texts({"/m/a.mp3"})}));

struct RepairCase {
  PathStyle style;
  std::string path, repaired;
};

class Repair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(Repair, DoubledSeparators) {
  const auto& c = GetParam();
  EXPECT_EQ(tvx::file_dialog::repairDoubledSeparators(c.path, c.style), c.repaired) << c.path;
}

// Each pair becomes one separator, going left to right without a second pass, so three backslashes
// become two. A path that starts with a doubled separator is left alone throughout, which keeps
// network paths intact. Windows style repairs only backslashes and POSIX style only slashes.
INSTANTIATE_TEST_SUITE_P(
    BothStyles, Repair,
    ::testing::Values(RepairCase{W, "E:\\\\a.mp3", "E:\\a.mp3"},
                      RepairCase{W, "E:\\x\\\\\\a", "E:\\x\\\\a"},  // pairs, left to right
                      RepairCase{W, "\\\\srv\\\\a", "\\\\srv\\\\a"},
                      RepairCase{W, "E:\\a.mp3", "E:\\a.mp3"},
                      RepairCase{W, "E:\\x//a", "E:\\x//a"}, RepairCase{P, "/m//a.mp3", "/m/a.mp3"},
                      RepairCase{P, "//srv//a", "//srv//a"}, RepairCase{P, "/m\\\\a", "/m\\\\a"}));

}  // namespace
