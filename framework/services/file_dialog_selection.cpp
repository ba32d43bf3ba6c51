// Building the dialog's filter text and reading its packed selection buffer.
#include <algorithm>

#include "framework/services/file_dialog.h"
#include "framework/services/shell.h"
#include "platform/constants.h"

namespace tvx::file_dialog {
namespace {

// The NUL-ended text at `pos`, or none when the buffer ends before its NUL.
std::optional<std::string> textAt(std::span<const char> buffer, std::size_t pos) {
  if (pos >= buffer.size()) return std::nullopt;
  auto begin = buffer.begin() + static_cast<std::ptrdiff_t>(pos);
  auto end = std::find(begin, buffer.end(), '\0');
  if (end == buffer.end()) return std::nullopt;
  return std::string(begin, end);
}

}  // namespace

std::string filterText(const Value& filters) {
  std::string text;
  if (!filters.isList()) return text;
  for (const auto& pair : filters.list()) {
    if (!pair.isList() || pair.list().size() < 2) continue;
    text += pair.list()[0].text();
    text += '\0';
    text += pair.list()[1].text();
    text += '\0';
  }
  return text;
}

std::uint32_t flags(bool multiSelect, bool noChangeFolder) {
  std::uint32_t word = platform::OFN_FILEMUSTEXIST;
  if (multiSelect) word |= platform::OFN_EXPLORER | platform::OFN_ALLOWMULTISELECT;
  if (noChangeFolder) word |= platform::OFN_NOCHANGEDIR;
  return word;
}

// Folder and names are kept whole, and every name the dialog wrote is taken: the
// buffer bounds them, and a cut name would name another file.
Value unpackSelection(std::span<const char> buffer, std::uint16_t fileExtension,
                      platform::PathStyle style) {
  auto first = textAt(buffer, 0);
  if (!first) return std::string();
  if (fileExtension != 0) return *first;
  runtime::List paths;
  std::size_t pos = first->size() + 1;
  for (;;) {
    auto name = textAt(buffer, pos);
    if (!name || name->empty()) break;
    paths.push_back(joinPath(*first, *name, style));
    pos += name->size() + 1;
  }
  if (paths.empty()) return *first;
  return paths;
}

std::string tooManyFilesText() {
  return "Too many files were chosen at once: choose at most " +
         std::to_string(kFilesThatAlwaysFit) + " files.";
}

std::string joinPath(const std::string& folder, const std::string& name,
                     platform::PathStyle style) {
  char separator = PathRules{style}.separator();
  // On POSIX the root folder "/" already ends in the separator; a second one
  // would start the path with "//", which the repair must leave alone.
  if (style == platform::PathStyle::Posix && !folder.empty() && folder.back() == separator) {
    return folder + name;
  }
  return folder + separator + name;
}

std::string repairDoubledSeparators(const std::string& path, platform::PathStyle style) {
  const std::string doubled(2, PathRules{style}.separator());
  if (path.rfind(doubled, 0) == 0 || path.find(doubled) == std::string::npos) return path;
  std::string repaired;
  for (std::size_t i = 0; i < path.size();) {
    if (path.compare(i, 2, doubled) == 0) {
      repaired += doubled[0];
      i += 2;
    } else {
      repaired += path[i++];
    }
  }
  return repaired;
}

}  // namespace tvx::file_dialog
