/*
 * Turns a menu's tree into text lines, depth first. A submenu's caption is followed by its
 * children, which the same function renders one level deeper: no blanks at depth 0, two at depth
 * 1.
 */
#include "tools/sonvel-script/menu_text.h"

namespace script {

std::vector<std::string> menuLines(const std::vector<sim::MenuItemView>& items, int depth) {
  std::vector<std::string> lines;
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  for (const sim::MenuItemView& item : items) {
    switch (item.kind) {
      case sim::MenuItemView::Kind::Separator:
        lines.push_back(indent + "-");
        break;
      case sim::MenuItemView::Kind::Submenu: {
        lines.push_back(indent + item.caption + " >");
        auto inner = menuLines(item.children, depth + 1);
        lines.insert(lines.end(), inner.begin(), inner.end());
        break;
      }
      case sim::MenuItemView::Kind::String: {
        std::string text = indent + item.caption;
        // The unchecked image is preferred; the checked one stands in when that is empty.
        const std::string& image =
            item.uncheckedImage.empty() ? item.checkedImage : item.uncheckedImage;
        if (!image.empty()) text += " {" + image + "}";
        // The marks keep a fixed order, as in "Shuffle {IMG} [x] (disabled)".
        if (item.checked) text += " [x]";
        if (item.grayed || item.disabled) text += " (disabled)";
        lines.push_back(text);
        break;
      }
    }
  }
  return lines;
}

}  // namespace script
