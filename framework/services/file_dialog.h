// The file-open dialog.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/platform.h"
#include "runtime/value.h"

namespace tvx {

using runtime::Value;

// filters: list of {description, pattern}; result: a text, or a list with multiSelect.
Value GETFILE(const Value& filters = Value(), const Value& title = Value(),
              const Value& initialFolder = Value(), const Value& multiSelect = Value(),
              const Value& noChangeFolder = Value());
Value C_GETFILE(const std::string& filterText, const Value& title, const Value& initialFolder,
                bool multiSelect, bool noChangeFolder);

// The pieces of the two routines, for the backends' tests and the routines themselves.
namespace file_dialog {

// Room for thousands of names in one selection: the folder once, then each
// chosen name with its NUL.
inline constexpr std::size_t kSelectionBufferBytes = std::size_t{2} << 20;
// How many files always fit the buffer, however long their names: the folder
// and each name are at most kLongestFolder and kLongestName bytes.
inline constexpr std::size_t kLongestFolder = 4096;
inline constexpr std::size_t kLongestName = 255;
inline constexpr std::size_t kFilesThatAlwaysFit =
    (kSelectionBufferBytes - kLongestFolder - 2) / (kLongestName + 1);
// The box shown when a selection did not fit the buffer all the same.
std::string tooManyFilesText();

// Description NUL pattern NUL for each {description, pattern} pair, in order.
std::string filterText(const Value& filters);
// The dialog's flag word.
std::uint32_t flags(bool multiSelect, bool noChangeFolder);
// What the filled selection buffer holds: one path (a text), a list of joined
// paths, or "" when it holds nothing complete.
Value unpackSelection(std::span<const char> buffer, std::uint16_t fileExtension,
                      platform::PathStyle style);
// The folder and a name joined with the style's separator.
std::string joinPath(const std::string& folder, const std::string& name, platform::PathStyle style);
// A doubled separator made by joining onto a root folder, made single again;
// a network path (beginning with two separators) is left alone.
std::string repairDoubledSeparators(const std::string& path, platform::PathStyle style);

}  // namespace file_dialog
}  // namespace tvx
