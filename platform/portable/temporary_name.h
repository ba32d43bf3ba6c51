// The names of the temporary files that replace a file in one piece: the file's
// own name + ".tmp" + the process id + "-" + a counter, next to the file. Every
// backend names them so, and removes its own leftovers by this rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace portable {

inline std::string temporaryName(const std::string& file, std::uint64_t process,
                                 std::uint64_t counter) {
  return file + ".tmp" + std::to_string(process) + "-" + std::to_string(counter);
}

// Whether `name` (a bare file name) is such a file for the file named `fileName`.
inline bool isTemporaryOf(std::string_view name, std::string_view fileName) {
  constexpr std::string_view kMark = ".tmp";
  if (fileName.empty() || name.size() <= fileName.size() + kMark.size() ||
      name.substr(0, fileName.size()) != fileName ||
      name.substr(fileName.size(), kMark.size()) != kMark) {
    return false;
  }
  const std::string_view rest = name.substr(fileName.size() + kMark.size());
  const auto dash = rest.find('-');
  auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(rest.substr(0, dash)) &&
         digits(rest.substr(dash + 1));
}

}  // namespace portable
