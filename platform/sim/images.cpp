// Icons, bitmaps and brushes as counted handles.
#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/constants.h"
#include "platform/sim/sim_state.h"
#include "runtime/text.h"

namespace sim {
namespace {

constexpr std::array<std::string_view, 3> kIconResources{"MAIN", "PAUSE", "STOP"};
constexpr std::array<std::string_view, 6> kBitmapResources{"BACK", "EXIT", "INFO",
                                                           "MAIL", "NEXT", "OPEN"};

template <std::size_t N>
bool holds(const std::array<std::string_view, N>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Handles rise in steps of 0x10 and are not used again, so a handle kept after its image is gone
// finds nothing.
std::uintptr_t newImage(SimPlatform::State& s, ImageRec rec) {
  const std::uintptr_t handle = s.nextImage;
  s.nextImage += 0x10;
  s.images.emplace(handle, std::move(rec));
  return handle;
}

}  // namespace

// Returns 0 when the name, file, module or resource does not fit. A file keeps the name as given,
// a resource its upper-case form, and that is what imageName() gives back later.
std::uintptr_t SimPlatform::loadImage(std::uintptr_t module, const std::string& name,
                                      platform::ImageType type, int width, int height,
                                      std::uint32_t flags) {
  State& s = *state_;
  const bool icon = type == platform::ImageType::Icon;
  const ImageRec::Kind kind = icon ? ImageRec::Kind::Icon : ImageRec::Kind::Bitmap;
  std::string imageName;
  if (flags & platform::LR_LOADFROMFILE) {
    if (name.empty()) return 0;
    std::error_code error;
    const std::string path = absolutePath(s.current->cwd, name);
    if (!std::filesystem::is_regular_file(path, error)) return 0;
    imageName = name;
  } else {
    // Resources of the program's own module, found by name in any letter case.
    if (module != portable::kModuleHandle) return 0;
    const std::string upper = runtime::upperAscii(name);
    if (!(icon ? holds(kIconResources, upper) : holds(kBitmapResources, upper))) return 0;
    imageName = upper;
  }
  // LR_SHARED counts for icons alone. Name and size form the key, such as "MAIN/16x16", so the
  // same icon in another size is an image of its own, while a repeated load gives back the first
  // handle, even to another process.
  const bool shared = icon && (flags & platform::LR_SHARED);
  if (shared) {
    const std::string key = imageName + "/" + std::to_string(width) + "x" + std::to_string(height);
    if (auto it = s.sharedImages.find(key); it != s.sharedImages.end()) return it->second;
    const std::uintptr_t handle = newImage(s, ImageRec{imageName, kind, true, s.current->id});
    s.sharedImages.emplace(key, handle);
    return handle;
  }
  return newImage(s, ImageRec{imageName, kind, false, s.current->id});
}

bool SimPlatform::destroyIcon(Icon icon) {
  State& s = *state_;
  auto it = s.images.find(icon.value);
  if (it == s.images.end() || it->second.kind != ImageRec::Kind::Icon) return false;
  // Erasing it would leave sharedImages handing out a dead handle; the call still reports success.
  if (!it->second.shared) s.images.erase(it);  // a shared icon belongs to the system
  return true;
}

// Brushes share the handle table with icons and bitmaps; colour 255 is stored under the name
// "brush 255".
platform::Brush SimPlatform::createSolidBrush(std::uint32_t colour) {
  State& s = *state_;
  return platform::Brush{newImage(
      s, ImageRec{"brush " + std::to_string(colour), ImageRec::Kind::Brush, false, s.current->id})};
}

// Takes bitmaps and brushes and refuses icons, as destroyIcon() refuses all but icons, so each
// kind has one way to be released.
bool SimPlatform::deleteObject(std::uintptr_t object) {
  State& s = *state_;
  auto it = s.images.find(object);
  if (it == s.images.end() || it->second.kind == ImageRec::Kind::Icon) return false;
  s.images.erase(it);
  return true;
}

// ---- Inspection -------------------------------------------------------------

std::string SimPlatform::imageName(std::uintptr_t handle) const {
  auto it = state_->images.find(handle);
  return it == state_->images.end() ? std::string{} : it->second.name;
}

// Counts what a process still holds, so a rise between two calls shows objects not released.
// Shared icons are left out, since destroyIcon() does not remove them, and so are menus marked
// destroyed but kept while a popup is shown. For windows, the thread number is compared with the
// process id.
ObjectCounts SimPlatform::objects(ProcessId process) const {
  const State& s = *state_;
  ObjectCounts counts;
  for (const auto& [value, w] : windowTable()) counts.windows += w.thread == process;
  for (const auto& [value, m] : s.menus) counts.menus += m.process == process && !m.destroyed;
  for (const auto& [value, i] : s.images) {
    if (i.process != process || i.shared) continue;
    switch (i.kind) {
      case ImageRec::Kind::Icon:
        ++counts.icons;
        break;
      case ImageRec::Kind::Bitmap:
        ++counts.bitmaps;
        break;
      case ImageRec::Kind::Brush:
        ++counts.brushes;
        break;
    }
  }
  return counts;
}

}  // namespace sim
