/*
 * Renders one image as a PNG for each theme size and as one SVG, and stores them below the output
 * folder, making folders as needed. Each path is added to the list before its file is written; a
 * failure the stream reports throws out of the whole run, leaving the earlier files on disk.
 */
#include "theme_icons.h"

#include <fstream>
#include <stdexcept>

namespace resgen {
namespace {

void writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A failed open leaves the stream in a failed state, so it is caught here as well.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::vector<std::filesystem::path> writeThemeIcons(const Image& image, const std::string& name,
                                                   const std::filesystem::path& outDir) {
  std::vector<std::filesystem::path> written;
  const auto theme = outDir / "hicolor";
  for (int size : kThemeSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    written.push_back(theme / folder / "apps" / (name + ".png"));
    Bytes png = writePng(image, size);
    writeFile(written.back(), png.data(), png.size());
  }
  written.push_back(theme / "scalable" / "apps" / (name + ".svg"));
  std::string svg = writeSvg(image);
  writeFile(written.back(), svg.data(), svg.size());
  return written;
}

}  // namespace resgen
