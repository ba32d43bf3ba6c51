// Thin native menu calls.
#include "framework/tray/menu_lifetime.h"
#include "framework/tray/menus.h"
#include "platform/constants.h"

namespace tvx {
namespace {

// A bitmap by name: a resource of the program first, drawn at the size of the
// system's menu check mark (it grows with the screen's DPI), else a file.
platform::Bitmap loadMenuBitmap(const Value& name) {
  if (!name.isText() || name.text().empty()) return platform::Bitmap{};
  platform::Platform& os = platform::os();
  const int width = os.systemMetric(platform::SM_CXMENUCHECK);
  const int height = os.systemMetric(platform::SM_CYMENUCHECK);
  const bool sized = width > 0 && height > 0;
  std::uintptr_t bitmap =
      os.loadImage(os.moduleHandle(), name.text(), platform::ImageType::Bitmap, sized ? width : 0,
                   sized ? height : 0, platform::LR_DEFAULTCOLOR);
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
