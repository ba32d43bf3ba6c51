/*
 * Reads a whole file into memory and picks little-endian and big-endian integers out of it by
 * offset, for tests that check file headers.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

/* A file that cannot be opened gives an empty vector, so callers check the size before indexing. */
inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/* at() throws past the end instead of reading stray memory. The bytes 34 12 (hex) give 0x1234. */
inline std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | (b.at(at + 1) << 8);
}
inline std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return le16(b, at) | (le16(b, at + 2) << 16);
}
inline std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (b.at(at) << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}

inline const std::filesystem::path kResources = SONVEL_RESOURCES_DIR;
