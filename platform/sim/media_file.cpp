/*
 * Reads and writes the one line of text that describes a simulated media file. Reading goes from
 * the file to its first line, to the word after the magic text, to a MediaContent, and a failure
 * at any step gives no value. Writing uses the same words, so a file written here reads back as
 * the same content.
 */
#include "platform/sim/media_file.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace sim {
namespace {
constexpr std::string_view kMagic = "SONVEL-SIM-MEDIA ";
}

std::optional<MediaContent> mediaContentFromWord(std::string_view word) {
  if (word == "broken") return MediaContent{MediaContent::Kind::Broken, 0};
  if (word == "mute") return MediaContent{MediaContent::Kind::Mute, 0};
  std::uint64_t ms = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), ms);
  // The whole word must be a number that fits 64 bits: "7000" passes, while "70x0", "-5" and an
  // empty word give none.
  if (word.empty() || error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return MediaContent{MediaContent::Kind::Playable, ms};
}

std::optional<MediaContent> parseMediaContent(std::string_view content) {
  if (!content.starts_with(kMagic)) return std::nullopt;
  std::string_view word = content.substr(kMagic.size());
  // Cutting at "\r" as well accepts files with Windows line ends.
  word = word.substr(0, word.find_first_of("\r\n"));
  return mediaContentFromWord(word);
}

std::optional<MediaContent> readMediaFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string firstLine;
  std::getline(in, firstLine);
  return parseMediaContent(firstLine);
}

bool writeMediaFile(const std::string& path, MediaContent content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << kMagic;
  switch (content.kind) {
    case MediaContent::Kind::Playable:
      out << content.lengthMs;
      break;
    case MediaContent::Kind::Broken:
      out << "broken";
      break;
    case MediaContent::Kind::Mute:
      out << "mute";
      break;
  }
  out << '\n';
  return static_cast<bool>(out);
}

bool writeMediaFile(const std::string& path, std::uint64_t lengthMs) {
  return writeMediaFile(path, MediaContent{MediaContent::Kind::Playable, lengthMs});
}

}  // namespace sim
