// Profile (INI) files with the rules of the Windows profile functions, for the
// builds whose system has none.
//
// Sections in brackets, key=value lines, names compared without regard to case,
// values trimmed (and one pair of surrounding quotes removed). Reads accept CR LF
// and LF; a write rewrites the file in the given line ending and replaces it
// whole, so a failed write leaves the old file as it was.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace portable {

// The value of key in section, or `fallback` (trailing blanks removed) when the
// file, section or key is missing. Key none: the section's key names, each ended
// by NUL; section none: the section names, each ended by NUL.
std::string profileString(const std::optional<std::string>& section,
                          const std::optional<std::string>& key, const std::string& fallback,
                          const std::string& file);

// Value none removes the key; key none removes the section; section none changes
// nothing. A missing file is created. False when the file cannot be written.
bool writeProfileString(const std::optional<std::string>& section,
                        const std::optional<std::string>& key,
                        const std::optional<std::string>& value, const std::string& file,
                        const char* lineEnding);

// The section names, each ended by NUL ("" for a missing file).
std::string profileSectionNames(const std::string& file);
// The key=value lines of one section, each ended by NUL.
std::string profileSection(const std::string& section, const std::string& file);

// The same rules over a file's text, without the file.
std::string profileStringOf(std::string_view content, const std::optional<std::string>& section,
                            const std::optional<std::string>& key, const std::string& fallback);
std::string profileSectionNamesOf(std::string_view content);
std::string profileSectionOf(std::string_view content, const std::string& section);
// The file's new text after the write (content of a missing file: "").
std::string rewriteProfile(std::string_view content, const std::optional<std::string>& section,
                           const std::optional<std::string>& key,
                           const std::optional<std::string>& value, const char* lineEnding);

// Test seam for the replacement of a file: called before each piece is written
// to the temporary file with the number of bytes written so far; returning false
// makes the write fail at that point.
using WriteProbe = std::function<bool(std::size_t written)>;
void setWriteProbe(WriteProbe probe);

}  // namespace portable
