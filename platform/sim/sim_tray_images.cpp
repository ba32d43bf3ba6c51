// The notification area, and icons, bitmaps and brushes as counted handles.
#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/constants.h"
#include "platform/sim/sim_state.h"
#include "runtime/text.h"

namespace sim {
namespace {

// Keeps the notification area as a list of icons found by window and id, and images as a table of
// numeric handles. loadImage() and createSolidBrush() enter images for the current process;
// destroyIcon() and deleteObject() take them out again, each for its own kinds. A tray entry
// copies the image's name, not its handle, so destroying the icon afterwards leaves the entry as
// it was. Clicks travel the other way: trayClick() posts the callback message that the program
// gave with its icon.
constexpr std::array<std::string_view, 3> kIconResources{"MAIN", "PAUSE", "STOP"};
constexpr std::array<std::string_view, 6> kBitmapResources{"BACK", "EXIT", "INFO",
                                                           "MAIL", "NEXT", "OPEN"};

template <std::size_t N>
bool holds(const std::array<std::string_view, N>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The result points into the tray vector, so it holds just until an icon is added or removed. Null
// means that this window has no icon with that id.
TrayRec* findIcon(SimPlatform::State& s, Window w, std::uint32_t id) {
  auto it = std::find_if(s.tray.begin(), s.tray.end(),
                         [&](const TrayRec& t) { return t.view.window == w && t.view.id == id; });
  return it == s.tray.end() ? nullptr : &*it;
}

std::uintptr_t newImage(SimPlatform::State& s, ImageRec rec) {
  const std::uintptr_t handle = s.nextImage;
  // Handles step by 0x10 and are not handed out again: after 0x30010 comes 0x30020. A handle kept
  // after its image was destroyed therefore finds nothing instead of a newer image.
  s.nextImage += 0x10;
  s.images.emplace(handle, std::move(rec));
  return handle;
}

}  // namespace

bool SimPlatform::shellNotifyIcon(platform::TrayAction action, const platform::TrayIconData& data) {
  State& s = *state_;
  TrayRec* existing = findIcon(s, data.window, data.id);
  // Fields without their flag keep their old value, so a Modify with just NIF_TIP changes the tip
  // and leaves icon and callback message alone.
  const auto apply = [&](TrayIconView& view) {
    if (data.flags & platform::NIF_MESSAGE) view.callbackMessage = data.callbackMessage;
    if (data.flags & platform::NIF_ICON) view.iconName = imageName(data.icon.value);
    // A tip of 200 bytes keeps its first 127; a shorter one is taken whole.
    if (data.flags & platform::NIF_TIP) view.tip = data.tip.substr(0, 127);
  };
  switch (action) {
    case platform::TrayAction::Add: {
      // The window must exist, because the icon's process is taken from its record. A second Add
      // for the same window and id fails; changes go through Modify.
      const portable::WindowRecord* w = windowRecord(data.window);
      if (existing || !w) return false;
      TrayRec rec;
      rec.view.window = data.window;
      rec.view.id = data.id;
      rec.view.process = w->thread;
      apply(rec.view);
      s.tray.push_back(std::move(rec));
      s.record(TrayRecord{s.tray.back().view});
      return true;
    }
    case platform::TrayAction::Modify:
      if (!existing) return false;
      apply(existing->view);
      s.record(TrayRecord{existing->view});
      return true;
    case platform::TrayAction::Delete:
      if (!existing) return false;
      // The pointer's distance from the start of the vector is the index, which gives erase() the
      // iterator it needs.
      s.tray.erase(s.tray.begin() + (existing - s.tray.data()));
      return true;
  }
  return false;
}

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
    // With the error code passed in, a path that can't be examined counts as no file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, error)) return 0;
    imageName = name;
  } else {
    // Resources of the program's own module, found by name in any letter case.
    if (module != portable::kModuleHandle) return 0;
    const std::string upper = runtime::upperAscii(name);
    if (!(icon ? holds(kIconResources, upper) : holds(kBitmapResources, upper))) return 0;
    imageName = upper;
  }
  // Sharing applies to icons alone: a bitmap loaded with LR_SHARED still gets a new handle on each
  // call, which the caller has to delete.
  const bool shared = icon && (flags & platform::LR_SHARED);
  if (shared) {
    // The size is part of the key, so MAIN at 16x16 and MAIN at 32x32 are two shared icons, while
    // a repeated load at one size returns the first handle. Later loads from another process get
    // that handle too.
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
  // Other kinds are refused here. For a shared icon the call reports success but keeps the entry,
  // so the handle stored in sharedImages stays valid.
  if (it == s.images.end() || it->second.kind != ImageRec::Kind::Icon) return false;
  if (!it->second.shared) s.images.erase(it);  // a shared icon belongs to the system
  return true;
}

platform::Brush SimPlatform::createSolidBrush(std::uint32_t colour) {
  State& s = *state_;
  return platform::Brush{newImage(
      s, ImageRec{"brush " + std::to_string(colour), ImageRec::Kind::Brush, false, s.current->id})};
}

bool SimPlatform::deleteObject(std::uintptr_t object) {
  State& s = *state_;
  auto it = s.images.find(object);
  // Icons are left to destroyIcon(), which knows about sharing; bitmaps and brushes end here.
  if (it == s.images.end() || it->second.kind == ImageRec::Kind::Icon) return false;
  s.images.erase(it);
  return true;
}

// ---- Inspection and gestures ------------------------------------------------

std::vector<TrayIconView> SimPlatform::trayIcons() const {
  std::vector<TrayIconView> list;
  for (const TrayRec& t : state_->tray) list.push_back(t.view);
  return list;
}

std::optional<TrayIconView> SimPlatform::trayIcon(Window w, std::uint32_t id) const {
  TrayRec* rec = findIcon(*state_, w, id);
  if (!rec) return std::nullopt;
  return rec->view;
}

bool SimPlatform::trayClick(Window w, std::uint32_t id, TrayMouse gesture) {
  TrayRec* rec = findIcon(*state_, w, id);
  if (!rec || !rec->view.callbackMessage) return false;
  using platform::WM_LBUTTONDBLCLK, platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP;
  std::vector<std::uint32_t> mouse;
  switch (gesture) {
    case TrayMouse::Left:
      mouse = {WM_LBUTTONDOWN, WM_LBUTTONUP};
      break;
    case TrayMouse::Right:
      mouse = {platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP};
      break;
    case TrayMouse::Double:
      // The second press arrives as the double-click message in place of another button-down, so a
      // double click posts four messages, and a handler that acts on button-up sees two of them.
      mouse = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
      break;
    case TrayMouse::Middle:
      mouse = {platform::WM_MBUTTONDOWN, platform::WM_MBUTTONUP};
      break;
  }
  const TrayIconView view = rec->view;
  for (std::uint32_t m : mouse) {
    // The icon's id goes in wParam and the mouse message in lParam, so one callback message can
    // serve several icons and gestures.
    postMessage(view.window, view.callbackMessage, view.id, static_cast<LParam>(m));
  }
  return true;
}

bool SimPlatform::trayClick(TrayMouse gesture) {
  if (state_->tray.empty()) return false;
  const TrayIconView view = state_->tray.front().view;
  return trayClick(view.window, view.id, gesture);
}

void SimPlatform::restartShell() {
  State& s = *state_;
  s.tray.clear();
  // The tray is emptied first, then the windows hear of it. Icons come back only when a program
  // answers this message by adding them again.
  const std::uint32_t announcement = registerWindowMessage("TaskbarCreated");
  // Handles are collected before anything is posted, so the window table is not being walked while
  // postMessage() looks windows up in it.
  std::vector<Window> topLevel;
  for (const auto& [value, w] : windowTable()) {
    if (!w.parent && !w.destroying) topLevel.push_back(w.handle);
  }
  for (Window w : topLevel) postMessage(w, announcement, 0, 0);
}

std::string SimPlatform::imageName(std::uintptr_t handle) const {
  auto it = state_->images.find(handle);
  return it == state_->images.end() ? std::string{} : it->second.name;
}

ObjectCounts SimPlatform::objects(ProcessId process) const {
  const State& s = *state_;
  ObjectCounts counts;
  for (const auto& [value, w] : windowTable()) counts.windows += w.thread == process;
  for (const auto& [value, m] : s.menus) counts.menus += m.process == process && !m.destroyed;
  for (const auto& [value, i] : s.images) {
    // Shared icons stay out of the counts, since destroyIcon() never removes them and they would
    // look like handles the process forgot to free.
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
