// sonvel-resgen ART_FOLDER OUT_FOLDER: writes the icons, bitmaps and PNGs.
#include <exception>
#include <iostream>

#include "image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: sonvel-resgen ART_FOLDER OUT_FOLDER\n";
    return 2;
  }
  try {
    for (const auto& name : resgen::generateAll(argv[1], argv[2])) std::cout << name << '\n';
  } catch (const std::exception& e) {
    std::cerr << "sonvel-resgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
