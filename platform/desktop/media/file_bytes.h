// A whole file's bytes, read in one go.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// No value means the file could not be opened; an empty file gives an empty vector instead.
inline std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size > 0) bytes.resize(static_cast<std::size_t>(size));
    std::rewind(f);
  }
  std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // Cuts the vector to what was really read, in case the file shrank or a read failed after its
  // size was taken.
  bytes.resize(got);
  return bytes;
}

}  // namespace desktop
