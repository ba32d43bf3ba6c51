// Thin native menu calls.
#include "framework/tray/menu_lifetime.h"
#include "framework/tray/menus.h"
#include "platform/constants.h"

namespace tvx {
namespace {

// The menu pictures are drawn for the check-mark area of a 96 DPI screen.
constexpr int kMenuPictureSize = 13;
constexpr int kSmallIconAt96Dpi = 16;

// A bitmap by name: a resource of the program first, else a file. On a finer
// screen the resource is drawn larger by as much as the system's small icons
// are; at 96 DPI it keeps its own size.
platform::Bitmap loadMenuBitmap(const Value& name) {
  if (!name.isText() || name.text().empty()) return platform::Bitmap{};
  platform::Platform& os = platform::os();
  const int smallIcon = os.systemMetric(platform::SM_CXSMICON);
  const int size = smallIcon > kSmallIconAt96Dpi
                       ? (kMenuPictureSize * smallIcon + kSmallIconAt96Dpi / 2) / kSmallIconAt96Dpi
                       : 0;
  std::uintptr_t bitmap = os.loadImage(os.moduleHandle(), name.text(), platform::ImageType::Bitmap,
                                       size, size, platform::LR_DEFAULTCOLOR);
  if (!bitmap) {
    bitmap =
        os.loadImage(0, name.text(), platform::ImageType::Bitmap, 0, 0, platform::LR_LOADFROMFILE);
  }
  return platform::Bitmap{bitmap};
}

}  // namespace

platform::Menu CREATEMENU() { return platform::os().createMenu(); }

platform::Menu CREATEPOPUPMENU(const Value&) { return platform::os().createPopupMenu(); }

bool APPENDMENUSTRING(platform::Menu menu, int id, const std::string& caption) {
  return platform::os().appendMenu(menu, platform::MF_STRING, static_cast<std::uintptr_t>(id),
                                   caption);
}

bool APPENDMENUPOPUP(platform::Menu parent, platform::Menu submenu, const std::string& caption) {
  return platform::os().appendMenu(parent, platform::MF_POPUP, submenu.value, caption);
}

bool APPENDMENUSEPARATOR(platform::Menu menu) {
  return platform::os().appendMenu(menu, platform::MF_SEPARATOR, 0, std::nullopt);
}

void MENUITEM_SETBITMAPS(platform::Menu menu, std::uintptr_t id, const Value& image,
                         const Value& checkedImage) {
  const platform::Bitmap unchecked = loadMenuBitmap(image);
  const platform::Bitmap checked = loadMenuBitmap(checkedImage);
  const auto entry = static_cast<std::uint32_t>(id);
  platform::Platform& os = platform::os();
  if (os.setMenuItemBitmaps(menu, entry, platform::MF_BYCOMMAND, unchecked, checked)) {
    // The menu keeps them; they are freed with it, or when the entry gets others.
    menus::bitmapsSet(menu, entry, unchecked, checked);
    return;
  }
  // No entry took them: nothing would ever free them.
  if (unchecked) os.deleteObject(unchecked.value);
  if (checked) os.deleteObject(checked.value);
}

void SETMENU(platform::Window window, platform::Menu menu) { platform::os().setMenu(window, menu); }

bool CLOSEMENU() { return platform::os().endMenu(); }

}  // namespace tvx
