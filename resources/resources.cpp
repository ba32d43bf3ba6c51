/*
 * Answers lookups by scanning the build's entry table from front to back; results are views into
 * the embedded data, not copies.
 */
#include "resources/resources.h"

#include <algorithm>

#include "runtime/text.h"

namespace resources {

// Filled by the build from resources/generated (embedded.cpp).
std::span<const Entry> embeddedEntries();

namespace {

constexpr int kNativePngSize = 32;

}  // namespace

std::span<const Entry> entries() { return embeddedEntries(); }

std::optional<std::span<const unsigned char>> find(std::string_view name, Kind kind, int size) {
  if (kind == Kind::Png && size == 0) size = kNativePngSize;
  // Icons and bitmaps are stored with size 0, so a caller's size is dropped; asking for a bitmap
  // at 13 would otherwise match nothing.
  if (kind != Kind::Png) size = 0;
  for (const auto& entry : entries()) {
    if (entry.kind == kind && entry.size == size &&
        runtime::equalIgnoringAsciiCase(entry.name, name))
      return entry.bytes;
  }
  return std::nullopt;
}

std::vector<std::string_view> names(Kind kind) {
  std::vector<std::string_view> out;
  for (const auto& entry : entries()) {
    // A PNG name recurs for each size, so only its first occurrence is kept, in table order.
    if (entry.kind == kind && std::find(out.begin(), out.end(), entry.name) == out.end()) {
      out.push_back(entry.name);
    }
  }
  return out;
}

}  // namespace resources
