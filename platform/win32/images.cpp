// Icons and bitmaps of the program's module or from files, and brushes.
#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"

namespace win32 {

// A null name means the program's executable; the handle takes no reference, so it is not to be
// freed.
std::uintptr_t Win32Platform::moduleHandle() {
  return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

// The caller owns the result unless the flags ask for a shared image: an icon ends in destroyIcon,
// a bitmap in deleteObject. A failed load gives 0.
std::uintptr_t Win32Platform::loadImage(std::uintptr_t module, const std::string& name,
                                        platform::ImageType type, int width, int height,
                                        std::uint32_t flags) {
  const UINT imageType = type == platform::ImageType::Icon ? IMAGE_ICON : IMAGE_BITMAP;
  return reinterpret_cast<std::uintptr_t>(LoadImageA(
      reinterpret_cast<HINSTANCE>(module), name.c_str(), imageType, width, height, flags));
}

bool Win32Platform::destroyIcon(platform::Icon icon) {
  return DestroyIcon(reinterpret_cast<HICON>(icon.value));
}

// Red sits in the lowest byte: 0x0000FF is red, not blue.
platform::Brush Win32Platform::createSolidBrush(std::uint32_t colour) {
  return platform::Brush(reinterpret_cast<std::uintptr_t>(CreateSolidBrush(colour)));
}

bool Win32Platform::deleteObject(std::uintptr_t object) {
  return DeleteObject(reinterpret_cast<HGDIOBJ>(object));
}

}  // namespace win32
