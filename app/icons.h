// The player's image loaders: the tray icon, the about box icon and image-control bitmaps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace sonvel {

// The icon resource at the system's small-icon size (16x16 at 96 DPI), shared;
// else an icon file of that path. 0 when neither loads.
platform::Icon LOADTRAYICON(std::uintptr_t instance, const std::string& name);
// The icon resource at the default size, not shared; else an icon file of that path.
platform::Icon LOADMAINICON(std::uintptr_t instance, const std::string& name);
// A bitmap file, else the bitmap resource of the executable, at width x height,
// handed to the control; the result also when it is 0.
platform::Bitmap C_SETPICTURE(platform::Window control, const std::string& pictureName, int width,
                              int height);

}  // namespace sonvel
