// The executable's resources as the system reads them: the icon groups hold
// one 32x32 image of 256 colours, the menu bitmaps are 13x13 with one bit per
// pixel, and the version record names 1.5.1.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"

namespace {

#pragma pack(push, 2)
struct IconDirectoryEntry {
  std::uint8_t width, height, colours, reserved;
  std::uint16_t planes, bitCount;
  std::uint32_t bytes;
  std::uint16_t id;
};
struct IconDirectory {
  std::uint16_t reserved, type, count;
  IconDirectoryEntry entries[1];
};
#pragma pack(pop)

const void* resourceData(const char* name, LPCSTR type) {
  HRSRC found = FindResourceA(nullptr, name, type);
  if (!found) return nullptr;
  return LockResource(LoadResource(nullptr, found));
}

class IconGroup : public testing::TestWithParam<const char*> {};

TEST_P(IconGroup, OneImageOf32By32In256Colours) {
  const auto* group = static_cast<const IconDirectory*>(resourceData(GetParam(), RT_GROUP_ICON));
  ASSERT_NE(group, nullptr) << GetParam();
  ASSERT_EQ(group->count, 1);
  const IconDirectoryEntry& image = group->entries[0];
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 32);
  EXPECT_EQ(image.bitCount, 8);
  // The image itself: a bitmap header of 8 bits per pixel.
  const auto* header =
      static_cast<const BITMAPINFOHEADER*>(resourceData(MAKEINTRESOURCEA(image.id), RT_ICON));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->biBitCount, 8);
  EXPECT_EQ(header->biWidth, 32);
  // And the tray's 16x16 load works.
  win32::Win32Platform os;
  const auto icon =
      os.loadImage(os.moduleHandle(), GetParam(), platform::ImageType::Icon, 16, 16, LR_SHARED);
  EXPECT_NE(icon, 0u);
}

INSTANTIATE_TEST_SUITE_P(Icons, IconGroup, testing::Values("MAIN", "PAUSE", "STOP"));

class MenuBitmap : public testing::TestWithParam<const char*> {};

TEST_P(MenuBitmap, ThirteenByThirteenMonochrome) {
  const auto* header = static_cast<const BITMAPINFOHEADER*>(resourceData(GetParam(), RT_BITMAP));
  ASSERT_NE(header, nullptr) << GetParam();
  EXPECT_EQ(header->biWidth, 13);
  EXPECT_EQ(header->biHeight, 13);
  EXPECT_EQ(header->biBitCount, 1);
  win32::Win32Platform os;
  EXPECT_NE(os.loadImage(os.moduleHandle(), GetParam(), platform::ImageType::Bitmap, 0, 0, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, MenuBitmap,
                         testing::Values("BACK", "EXIT", "INFO", "MAIL", "NEXT", "OPEN"));

TEST(VersionRecord, NamesSonvel151) {
  win32::Win32Platform os;
  const std::string exe = os.exeFileName();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 5u);
  EXPECT_EQ(fixed->dwFileVersionLS, 1u << 16);
  char* product = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\ProductName",
                             reinterpret_cast<void**>(&product), &length));
  EXPECT_STREQ(product, "Sonvel");
}

}  // namespace
