// Profile (INI) files with the rules of the Windows profile functions, for the
// builds whose system has none.
//
// Sections in brackets, key=value lines, names compared without regard to case,
// values trimmed (and one pair of surrounding quotes removed). A line ends at
// CR LF, LF or a lone CR. A write rewrites the file in the given line ending and
// replaces it whole, so a failed write leaves the old file as it was. Reading
// keeps no more than the file's text and the answer in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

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

// The profile files of one process. They follow the rules above, and one file at
// a time can be held: from hold(file) on, writes to that file change a copy in
// memory that every read of it sees, and saveHeld() puts the copy in the file's
// place in one replacement. Whatever ends the process meanwhile, the file is the
// old one or the new one, never a mix of the two.
class ProfileFiles {
 public:
  explicit ProfileFiles(const char* lineEnding) : lineEnding_(lineEnding) {}

  std::string profileString(const std::optional<std::string>& section,
                            const std::optional<std::string>& key, const std::string& fallback,
                            const std::string& file) const;
  bool writeProfileString(const std::optional<std::string>& section,
                          const std::optional<std::string>& key,
                          const std::optional<std::string>& value, const std::string& file);
  std::string profileSectionNames(const std::string& file) const;
  std::string profileSection(const std::string& section, const std::string& file) const;

  // A file held before is saved first.
  void hold(const std::string& file);
  // Ends the hold; the file is replaced only when a write changed the copy. The
  // reason of a failure is the system's text for the error of the failed step.
  platform::ProfileSave saveHeld();

 private:
  struct Held {
    std::string file;  // as the caller names it
    std::string key;   // the same file as a normal absolute path
    bool loaded = false;
    std::optional<std::string> content;  // none: there is no file (yet)
    bool changed = false;
  };
  const Held* heldFor(const std::string& file) const;
  Held* heldFor(const std::string& file);
  std::optional<std::string> contentOf(const std::string& file) const;

  const char* lineEnding_;
  std::optional<Held> held_;
};

// The steps of a file's replacement, for the test seam below.
enum class ReplaceStep {
  Created,  // the temporary file exists, nothing written yet
  Writing,  // before each piece; `written` bytes are in it so far
  Written,  // all of it is written and flushed to the disk
  Renamed,  // it has taken the file's place
};
// Test seam: called at each step of a replacement; an answer other than 0 (an
// errno) makes the replacement fail there with that error. A probe may also end
// the process at that point, as a crash or a kill would.
using WriteProbe = std::function<int(ReplaceStep step, std::size_t written)>;
void setWriteProbe(WriteProbe probe);

}  // namespace portable
