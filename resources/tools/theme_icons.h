// The program's icon in a desktop's icon theme (hicolor): PNGs at the theme's
// sizes and a scalable SVG, made from the same pixel art as the tray icon.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "image.h"

namespace resgen {

inline constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// One rectangle per run of a colour in a row; transparent pixels stay unpainted.
std::string writeSvg(const Image& image);

// Writes hicolor/NxN/apps/NAME.png for every theme size and
// hicolor/scalable/apps/NAME.svg under outDir; returns the paths written.
std::vector<std::filesystem::path> writeThemeIcons(const Image& image, const std::string& name,
                                                   const std::filesystem::path& outDir);

}  // namespace resgen
