#include "resources/resources.h"

#include <algorithm>
#include <cctype>

namespace resources {

// Filled by the build from resources/generated (embedded.cpp).
std::span<const Entry> embeddedEntries();

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

constexpr int kNativePngSize = 32;

}  // namespace

std::span<const Entry> entries() { return embeddedEntries(); }

std::optional<std::span<const unsigned char>> find(std::string_view name, Kind kind, int size) {
  if (kind == Kind::Png && size == 0) size = kNativePngSize;
  if (kind != Kind::Png) size = 0;
  for (const auto& entry : entries()) {
    if (entry.kind == kind && entry.size == size && sameName(entry.name, name)) return entry.bytes;
  }
  return std::nullopt;
}

std::vector<std::string_view> names(Kind kind) {
  std::vector<std::string_view> out;
  for (const auto& entry : entries()) {
    if (entry.kind == kind && std::find(out.begin(), out.end(), entry.name) == out.end()) {
      out.push_back(entry.name);
    }
  }
  return out;
}

}  // namespace resources
