// Icons and bitmaps by handle: pictures from the embedded resources or from files.
#pragma once

#include <QIcon>
#include <QImage>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "platform/desktop/menus.h"
#include "platform/platform.h"

namespace desktop {

// The program's icon, for its windows: the theme's "sonvel" where installed,
// else the embedded renderings of the main icon.
QIcon programIcon();

class ImageTable {
 public:
  std::uintptr_t load(std::uintptr_t module, const std::string& name, platform::ImageType type,
                      int width, int height, std::uint32_t flags);
  // The picture as loaded (before scaling, so a tray gets the best image).
  std::optional<QImage> source(std::uintptr_t handle) const;
  std::optional<QImage> image(std::uintptr_t handle) const;  // at the size asked for
  bool destroy(std::uintptr_t handle, platform::ImageType type);
  // An icon at every size there is: the embedded renderings of a resource
  // icon, else the loaded picture. Empty for an unknown handle.
  QIcon iconSet(std::uintptr_t handle) const;
  // The icon's name in the desktop's icon theme, when a theme there has it
  // (the program installs its tray pictures in hicolor); else empty.
  QString installedThemeName(std::uintptr_t handle) const;
  // A menu item's image: the theme's picture of the same use, else our own
  // art at 16 and 32 px, else the bitmap itself.
  std::optional<MenuPicture> menuPicture(std::uintptr_t handle) const;

 private:
  struct Record {
    platform::ImageType type;
    bool shared = false;
    std::string resourceName;  // "" for a file
    // An embedded icon is decoded when its pixels are first asked for: the tray
    // takes its PNG renderings, so a start loads no ICO plug-in.
    std::span<const std::uint8_t> encoded;
    QSize size;  // as asked for
    mutable QImage source;
    mutable QImage scaled;
  };
  const QImage& sourceOf(const Record& r) const;
  const QImage& scaledOf(const Record& r) const;
  // The icon sets handed out lately, by picture. The same picture gets the same
  // QIcon again: Qt caches the scaled renderings of each QIcon it paints, and
  // a new QIcon at every change of the tray icon filled that cache with copies.
  struct RecentIcon {
    std::string resourceName;
    QImage source;
    QIcon icon;
  };
  mutable std::deque<RecentIcon> recentIcons_;
  mutable std::map<std::string, MenuPicture> pictures_;  // by resource name
  std::map<std::uintptr_t, Record> images_;
  std::map<std::tuple<std::string, int, int, int>, std::uintptr_t> shared_;
  std::uintptr_t next_ = 0x30000;
};

}  // namespace desktop
