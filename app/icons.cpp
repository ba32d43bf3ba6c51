/*
 * Loads the player's icons and bitmaps, each from two places in turn. Icons come from the
 * resources first and from a file second, and bitmaps the other way round, so a picture file takes
 * precedence over the built-in one. A handle of 0 means that both attempts failed, and it is
 * passed on to the caller in the wrapper type.
 */
#include "app/icons.h"

#include "platform/constants.h"
#include "runtime/callchain.h"

namespace sonvel {
namespace {

// No instance is needed for a file. The zero sizes together with LR_DEFAULTSIZE ask for the
// system's default icon size.
std::uintptr_t iconFile(const std::string& path) {
  return platform::os().loadImage(0, path, platform::ImageType::Icon, 0, 0,
                                  platform::LR_DEFAULTSIZE | platform::LR_LOADFROMFILE);
}

}  // namespace

platform::Icon LOADTRAYICON(std::uintptr_t instance, const std::string& name) {
  TVX_ROUTINE("LOADTRAYICON");
  // The system's small icon: 16 pixels at 96 DPI, more on finer screens.
  platform::Platform& os = platform::os();
  const int width = os.systemMetric(platform::SM_CXSMICON);
  const int height = os.systemMetric(platform::SM_CYSMICON);
  // If either measure is missing, both fall back to 16, so that the icon stays square.
  const bool sized = width > 0 && height > 0;
  // With LR_SHARED the system owns the handle and callers must not destroy it; an icon that came
  // from the file fallback is not shared.
  std::uintptr_t icon = os.loadImage(instance, name, platform::ImageType::Icon, sized ? width : 16,
                                     sized ? height : 16, platform::LR_SHARED);
  if (icon == 0) icon = iconFile(name);
  return platform::Icon(icon);
}

platform::Icon LOADMAINICON(std::uintptr_t instance, const std::string& name) {
  TVX_ROUTINE("LOADMAINICON");
  std::uintptr_t icon = platform::os().loadImage(instance, name, platform::ImageType::Icon, 0, 0,
                                                 platform::LR_DEFAULTSIZE);
  if (icon == 0) icon = iconFile(name);
  return platform::Icon(icon);
}

platform::Bitmap C_SETPICTURE(platform::Window control, const std::string& pictureName, int width,
                              int height) {
  TVX_ROUTINE("C_SETPICTURE");
  platform::Platform& os = platform::os();
  std::uintptr_t bitmap = os.loadImage(0, pictureName, platform::ImageType::Bitmap, width, height,
                                       platform::LR_LOADFROMFILE | platform::LR_CREATEDIBSECTION);
  if (bitmap == 0) {
    bitmap = os.loadImage(os.moduleHandle(), pictureName, platform::ImageType::Bitmap, width,
                          height, platform::LR_CREATEDIBSECTION);
  }
  // Sent even when both attempts failed, so the control then receives 0.
  os.sendMessage(control, platform::STM_SETIMAGE,
                 static_cast<platform::WParam>(platform::ImageType::Bitmap),
                 static_cast<platform::LParam>(bitmap));
  return platform::Bitmap(bitmap);
}

}  // namespace sonvel
