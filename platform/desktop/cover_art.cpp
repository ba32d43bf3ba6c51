/*
 * Stores a picture under a name made from its content, so the same bytes with the same type reuse
 * one file. coverArtFile() writes or refreshes that file and then prunes the folder by
 * modification time. File system errors are collected in error codes, and a picture that cannot be
 * stored gives no path.
 */
#include "platform/desktop/cover_art.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace desktop {
namespace {

namespace fs = std::filesystem;

std::string hexHash(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  // Sixteen digits, padded with zeros, and the terminating zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

const char* extensionOf(const std::string& mime) {
  if (mime == "image/png") return "png";
  if (mime == "image/gif") return "gif";
  if (mime == "image/bmp") return "bmp";
  if (mime == "image/webp") return "webp";
  return "jpg";  // the usual kind, and what a tag without a type mostly holds
}

// The oldest files go until kKeptCovers are left; `kept` stays whatever its age.
void prune(const fs::path& folder, const fs::path& kept) {
  std::error_code error;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error) || entry.path() == kept) continue;
    files.emplace_back(entry.last_write_time(error), entry.path());
  }
  if (files.size() < kKeptCovers) return;
  std::sort(files.begin(), files.end());
  // The kept file is not in the list, so 49 others may stay beside it. With 52 others, indices 0
  // to 2 are removed.
  for (std::size_t i = 0; i + kKeptCovers - 1 < files.size(); ++i)
    fs::remove(files[i].second, error);
}

}  // namespace

std::string coverArtFolder() {
  // A relative path is passed over, and HOME is tried instead.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
    return (fs::path(cache) / "sonvel" / "art").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".cache" / "sonvel" / "art").string();
  return {};
}

std::optional<std::string> coverArtFile(const std::vector<std::uint8_t>& picture,
                                        const std::string& mime, const std::string& folder) {
  if (picture.empty() || folder.empty()) return std::nullopt;
  std::error_code error;
  // A failure here is not checked, as it shows up below when the file cannot be written.
  fs::create_directories(folder, error);
  const fs::path file = fs::path(folder) / (hexHash(picture) + "." + extensionOf(mime));
  if (fs::is_regular_file(file, error)) {
    // prune() goes by this time, so a picture in use does not age out.
    fs::last_write_time(file, fs::file_time_type::clock::now(), error);
  } else {
    // Whole or not at all: a reader never sees half a picture.
    const fs::path part = file.string() + ".part" + std::to_string(::getpid());
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(picture.data()),
                static_cast<std::streamsize>(picture.size()));
      if (!out.flush()) {
        fs::remove(part, error);
        return std::nullopt;
      }
    }
    // Both names lie in one folder, so the rename replaces the target in a single step. The
    // process id in the temporary name keeps two running programs from writing to the same part
    // file.
    fs::rename(part, file, error);
    if (error) {
      fs::remove(part, error);
      return std::nullopt;
    }
  }
  prune(folder, file);
  return file.string();
}

}  // namespace desktop
