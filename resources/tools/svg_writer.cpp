// Pixel art as SVG: crisp edges keep the runs from showing seams when scaled.
#include <cstdio>

#include "theme_icons.h"

namespace resgen {

std::string writeSvg(const Image& image) {
  const std::string w = std::to_string(image.width), h = std::to_string(image.height);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width;) {
      const Colour& c = image.at(x, y);
      // Starting at 1 makes x advance even when the next pixel differs, so the loop ends; a row
      // coloured A A B gives a run of 2 at x = 0 and a run of 1 at x = 2.
      int run = 1;
      while (x + run < image.width && image.at(x + run, y) == c) ++run;
      if (!c.transparent) {
        // Room for "#", six hex digits and the closing zero.
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.r, c.g, c.b);
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(run) + "\" height=\"1\" fill=\"" + fill + "\"/>\n";
      }
      // Outside the test above, so that a transparent run is stepped over too.
      x += run;
    }
  }
  return svg + "</svg>\n";
}

}  // namespace resgen
