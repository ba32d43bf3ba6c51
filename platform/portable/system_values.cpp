/*
 * Answers metric and colour queries from fixed tables; only the screen size passes through from
 * the caller, and an index not listed gives 0.
 */
#include "platform/portable/system_values.h"

#include "platform/constants.h"

namespace portable {

int systemMetric(int index, int screenWidth, int screenHeight) {
  switch (index) {
    case platform::SM_CXSCREEN:
      return screenWidth;
    case platform::SM_CYSCREEN:
      return screenHeight;
    case platform::SM_CXBORDER:
    case platform::SM_CYBORDER:
      return 1;
    case platform::SM_CXFRAME:
    case platform::SM_CYFRAME:
      return 4;
    case platform::SM_CXSMICON:
    case platform::SM_CYSMICON:
      return 16;
    default:
      return 0;
  }
}

std::uint32_t systemColor(int index) {
  switch (index) {
    case platform::COLOR_HIGHLIGHT:
      // Red is the low byte: blue 0xD7, green 0x78, red 0x00.
      return 0x00D77800;
    case platform::COLOR_HIGHLIGHTTEXT:
      return 0x00FFFFFF;
    case platform::COLOR_BTNFACE:
      return 0x00F0F0F0;
    default:
      return 0;
  }
}

}  // namespace portable
