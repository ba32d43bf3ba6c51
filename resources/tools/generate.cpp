// Every resource file, made from the pixel-art sources.
#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "image.h"

namespace resgen {
namespace {

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state and the write does nothing, so this test
  // also catches a file that could not be opened.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::vector<std::string> generateAll(const std::filesystem::path& artDir,
                                     const std::filesystem::path& outDir) {
  std::vector<std::filesystem::path> sources;
  for (const auto& entry : std::filesystem::directory_iterator(artDir)) {
    if (entry.path().extension() == ".txt") sources.push_back(entry.path());
  }
  // Directory iteration has no defined order; sorting keeps the output and the returned list in
  // the same order from run to run.
  std::sort(sources.begin(), sources.end());
  std::filesystem::create_directories(outDir);
  std::vector<std::string> written;
  auto emit = [&](const std::string& name, const Bytes& bytes) {
    // Throws on failure, so a name is listed only once its file has been written. Files from
    // earlier sources stay on disk.
    writeFile(outDir / name, bytes);
    written.push_back(name);
  };
  for (const auto& source : sources) {
    Image image = readArt(source);
    if (image.format == Format::Icon) {
      emit(image.name + ".ico", writeIco(image));
      for (int size : kPngSizes)
        emit(image.name + "-" + std::to_string(size) + ".png", writePng(image, size));
    } else if (image.format == Format::Picture) {
      // A source BACK-16 yields BACK-16.png as drawn and BACK-32.png from the doubled image, each
      // named after its real width.
      const Image twice = scaledTwice(image);
      emit(image.name + "-" + std::to_string(image.width) + ".png", writeExactPng(image));
      emit(image.name + "-" + std::to_string(twice.width) + ".png", writeExactPng(twice));
    } else {
      emit(image.name + ".bmp", writeBmp(image));
    }
  }
  return written;
}

}  // namespace resgen
