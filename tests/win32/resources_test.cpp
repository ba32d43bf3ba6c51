// The built sonvel.exe as the system reads it: its icon groups hold the drawn
// 32x32 picture in 256 colours and every size Windows asks for, the menu bitmaps
// are 13x13 with one bit per pixel, the version record names 1.5.1 and the
// rights line of the about box, the manifest asks for what the program needs,
// and the header names the oldest Windows it runs on.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "app/about_settings.h"
#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"

namespace {

#pragma pack(push, 2)
// Reads the built program as data, without running it, and compares its resources, version record
// and header with fixed values. The Program fixture maps the file for the icon, bitmap and
// manifest tests, which look resources up through it; the version and header tests open the file
// by path instead. The packed structures mirror an icon group resource: each entry takes 14 bytes,
// and its id names the separate RT_ICON resource that holds the picture. Without the packing an
// entry would grow to 16 bytes and every entry after the first would be misread.
struct IconDirectoryEntry {
  std::uint8_t width, height, colours, reserved;
  std::uint16_t planes, bitCount;
  std::uint32_t bytes;
  std::uint16_t id;
};
// The array is declared with one element but runs on for count entries. The fixed part is 6 bytes,
// so entry i starts at byte 6 + 14 * i: the second one at 20.
struct IconDirectory {
  std::uint16_t reserved, type, count;
  IconDirectoryEntry entries[1];
};
#pragma pack(pop)

// sonvel.exe is built beside the tests.
std::string programPath() {
  win32::Win32Platform os;
  std::string path = os.exeFileName();
  // Keeps everything up to and including the last backslash: "C:\out\tests.exe" gives
  // "C:\out\sonvel.exe".
  return path.substr(0, path.rfind('\\') + 1) + "sonvel.exe";
}

class Program : public testing::Test {
 protected:
  void SetUp() override {
    // Mapped as a data file, the program runs no code and loads none of its imports; the handle
    // serves only for finding resources.
    module = LoadLibraryExA(programPath().c_str(), nullptr,
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << programPath();
  }
  void TearDown() override { FreeLibrary(module); }

  // The pointer leads into the mapped module: nobody frees it, and it dies with the FreeLibrary in
  // TearDown. A missing resource gives nullptr and leaves size untouched.
  const void* resource(LPCSTR name, LPCSTR type, DWORD* size = nullptr) const {
    HRSRC found = FindResourceA(module, name, type);
    if (!found) return nullptr;
    if (size) *size = SizeofResource(module, found);
    return LockResource(LoadResource(module, found));
  }

  HMODULE module = nullptr;
};

class IconGroup : public Program, public testing::WithParamInterface<const char*> {};

TEST_P(IconGroup, HoldsTheDrawnPictureAndEverySizeWindowsAsksFor) {
  const auto* group = static_cast<const IconDirectory*>(resource(GetParam(), RT_GROUP_ICON));
  ASSERT_NE(group, nullptr) << GetParam();
  std::set<int> sizes;
  for (int i = 0; i < group->count; ++i) {
    const IconDirectoryEntry& image = group->entries[i];
    sizes.insert(image.width);
    EXPECT_EQ(image.height, image.width);
    const auto* header =
        static_cast<const BITMAPINFOHEADER*>(resource(MAKEINTRESOURCEA(image.id), RT_ICON));
    ASSERT_NE(header, nullptr);
    // Only the width is compared, because the header of an icon image states twice the height,
    // counting the colour rows and the mask rows together.
    EXPECT_EQ(header->biWidth, image.width);
    // The drawn picture keeps its 256 colours; the other sizes are resampled with alpha.
    EXPECT_EQ(header->biBitCount, image.width == 32 ? 8 : 32) << int{image.width};
  }
  // Comparing whole sets fails on a missing size as well as on an extra one.
  EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 48}));
  // Each size loads as itself, not as another one stretched.
  for (int size : sizes) {
    HICON icon = static_cast<HICON>(LoadImageA(module, GetParam(), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    // GetIconInfo makes new bitmaps that the caller owns, so both are deleted below along with the
    // icon. The colour bitmap is null for a black and white icon, hence the test before its
    // deletion.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, size);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

INSTANTIATE_TEST_SUITE_P(Icons, IconGroup, testing::Values("MAIN", "PAUSE", "STOP"));

class MenuBitmap : public Program, public testing::WithParamInterface<const char*> {};

TEST_P(MenuBitmap, ThirteenByThirteenMonochrome) {
  // A bitmap resource has no file header, unlike a .bmp file, so its first bytes are already the
  // BITMAPINFOHEADER.
  const auto* header = static_cast<const BITMAPINFOHEADER*>(resource(GetParam(), RT_BITMAP));
  ASSERT_NE(header, nullptr) << GetParam();
  EXPECT_EQ(header->biWidth, 13);
  EXPECT_EQ(header->biHeight, 13);
  EXPECT_EQ(header->biBitCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, MenuBitmap,
                         testing::Values("BACK", "EXIT", "INFO", "MAIL", "NEXT", "OPEN"));

TEST_F(Program, ManifestAsksForNewControlsPerMonitorDpiTheUsersRightsAndNamesTheSystems) {
  DWORD size = 0;
  const auto* bytes = static_cast<const char*>(resource(MAKEINTRESOURCEA(1), RT_MANIFEST, &size));
  ASSERT_NE(bytes, nullptr);
  // The resource need not end with a NUL, so its size sets the length of the string.
  const std::string manifest(bytes, size);
  for (const char* wanted :
       {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>", ">true/pm</dpiAware>",
        ">PerMonitorV2, PerMonitor</dpiAwareness>", "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
    // The match is on exact text, so a change of spacing or attribute order in the manifest fails
    // here even if its meaning stays the same.
    EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
  }
}

TEST(VersionRecord, NamesSonvel151AndTheAboutBoxsRights) {
  const std::string exe = programPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The query returns a pointer into block, as do those for the strings below, so block must
  // outlive them all.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // Each half packs two numbers, the first in the high word: 1.5 is 0x00010005, and the low half
  // 0x00010000 is 1.0, together 1.5.1.0.
  EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 5u);
  EXPECT_EQ(fixed->dwFileVersionLS, 1u << 16);
  const std::pair<const char*, std::string> values[] = {
      {"ProductName", "Sonvel"},
      {"FileVersion", "1.5.1"},
      {"ProductVersion", "1.5.1"},
      {"LegalCopyright", sonvel::kDefaultRightsNotice}};
  for (const auto& [name, expected] : values) {
    char* text = nullptr;
    // The eight hexadecimal digits are the string table's language and code page; a record built
    // under another pair would not be found.
    ASSERT_TRUE(VerQueryValueA(block.data(),
                               (std::string("\\StringFileInfo\\040904E4\\") + name).c_str(),
                               reinterpret_cast<void**>(&text), &length))
        << name;
    EXPECT_EQ(std::string(text), expected) << name;
  }
}

// The header as the loader reads it names the oldest Windows the program runs on.
TEST(ProgramHeader, NamesVista) {
  std::string bytes(4096, '\0');
  HANDLE file = CreateFileA(programPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
  // Makes sure that the bytes actually read cover the whole header before the cast below follows
  // the offset into them.
  ASSERT_LE(dos->e_lfanew + sizeof(IMAGE_NT_HEADERS32), read);
  // The version fields lie at the same offsets in the 32-bit and 64-bit optional headers, so the
  // 32-bit structure reads them from either kind of program.
  const auto& header =
      reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes.data() + dos->e_lfanew)->OptionalHeader;
  EXPECT_EQ(header.MajorOperatingSystemVersion, 6);
  EXPECT_EQ(header.MinorOperatingSystemVersion, 0);
  EXPECT_EQ(header.MajorSubsystemVersion, 6);
  EXPECT_EQ(header.MinorSubsystemVersion, 0);
}

}  // namespace
