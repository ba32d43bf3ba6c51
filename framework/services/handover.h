// Files handed to the copy of the program that runs already: what a second
// start sends, and what the running copy's main form receives (WM_COPYDATA).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tvx {

// A handover larger than this, or naming more files, is not taken.
inline constexpr std::size_t kMaxHandedBytes = platform::kMaxCopyData;
inline constexpr std::size_t kMaxHandedFiles = 100000;

struct HandedFiles {
  bool enqueue = false;  // after the list instead of in its place
  std::vector<std::string> files;
  friend bool operator==(const HandedFiles&, const HandedFiles&) = default;
};

// The bytes of a handover: a header that says what is asked, ended by NUL,
// then each name ended by NUL.
std::string encodeHandedFiles(const HandedFiles& handed);
// What the bytes ask; none when they are malformed, too many or name nothing.
std::optional<HandedFiles> decodeHandedFiles(std::string_view payload);

enum class HandOverResult { Taken, Refused, TooLarge, Unreachable };

// Hands the files to the copy of this program that holds the single-instance
// lock, to the window of its form `formName`; its answer.
HandOverResult HANDOVERFILES(const std::string& formName, const HandedFiles& handed);

// What a WM_COPYDATA message (its lParam) hands over: a list of files, or one
// file named by a file URL (to take the list's place); none for anything else.
std::optional<HandedFiles> HANDEDFILES(platform::LParam lParam);

}  // namespace tvx
