// sonvel-theme-icons ART_FILE NAME OUT_FOLDER: the program's icon for the
// desktop's icon theme, under OUT_FOLDER/hicolor.
#include <exception>
#include <iostream>

#include "theme_icons.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: sonvel-theme-icons ART_FILE NAME OUT_FOLDER\n";
    return 2;
  }
  try {
    for (const auto& path : resgen::writeThemeIcons(resgen::readArt(argv[1]), argv[2], argv[3]))
      std::cout << path.string() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "sonvel-theme-icons: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
