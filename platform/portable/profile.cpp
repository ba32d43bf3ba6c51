#include "platform/portable/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace portable {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view s) {
  auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

std::string trimRight(std::string_view s) {
  auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return true;
}

// One line of a profile file as the profile functions see it.
struct Line {
  enum class Kind { Blank, Section, Entry, Comment };
  Kind kind = Kind::Blank;
  std::string text;   // the line without its line end
  std::string name;   // section name or key, trimmed
  std::string value;  // an entry's value, trimmed
  bool hasEquals = false;
};

Line parseLine(std::string text) {
  Line line;
  std::string_view body = trim(text);
  if (body.empty()) {
    line.kind = Line::Kind::Blank;
  } else if (body.front() == '[') {
    line.kind = Line::Kind::Section;
    auto close = body.find(']');
    line.name =
        std::string(trim(body.substr(1, close == std::string_view::npos ? body.npos : close - 1)));
  } else if (body.front() == ';') {
    line.kind = Line::Kind::Comment;
  } else {
    line.kind = Line::Kind::Entry;
    auto equals = body.find('=');
    line.hasEquals = equals != std::string_view::npos;
    line.name = std::string(trim(body.substr(0, equals)));
    if (line.hasEquals) line.value = std::string(trim(body.substr(equals + 1)));
  }
  line.text = std::move(text);
  return line;
}

std::vector<Line> parse(std::string_view content) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    auto end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view text = content.substr(start, end - start);
    // All of a line's trailing CRs, so a rewritten file reads as it did.
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back(parseLine(std::string(text)));
    start = end + 1;
  }
  return lines;
}

// The line range [begin, end) of a section's body; begin is the line after its header.
struct Range {
  std::size_t header = 0, begin = 0, end = 0;
};

std::vector<Range> sectionsNamed(const std::vector<Line>& lines, std::string_view name) {
  std::vector<Range> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != Line::Kind::Section || !sameName(lines[i].name, name)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && lines[end].kind != Line::Kind::Section) ++end;
    found.push_back({i, i + 1, end});
  }
  return found;
}

std::optional<Range> firstSection(const std::vector<Line>& lines, std::string_view name) {
  auto all = sectionsNamed(lines, name);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::string unquoted(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string keyNames(const std::vector<Line>& lines, const Range& r) {
  std::string out;
  for (std::size_t i = r.begin; i < r.end; ++i) {
    if (lines[i].kind == Line::Kind::Entry) out += lines[i].name + '\0';
  }
  return out;
}

std::optional<std::string> readFile(const std::string& file) {
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Texts that would break the line structure if written as they stand.
bool writable(const std::optional<std::string>& text, std::string_view forbidden) {
  if (!text) return true;
  return text->find_first_of(forbidden) == std::string::npos &&
         text->find('\0') == std::string::npos;
}

WriteProbe& probe() {
  static WriteProbe installed;
  return installed;
}

bool writeAll(int fd, std::string_view content) {
  constexpr std::size_t kPiece = 4096;
  std::size_t written = 0;
  while (written < content.size()) {
    if (probe() && !probe()(written)) return false;
    auto piece = std::min(kPiece, content.size() - written);
    auto n = ::write(fd, content.data() + written, piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return !probe() || probe()(written);
}

// Writes a temporary file next to the target and renames it over the target,
// so the target is either the old file or the new one, never a part.
bool replaceFile(const std::string& file, std::string_view content) {
  // A link is followed, so the file it names is replaced and the link stays.
  std::error_code ec;
  std::filesystem::path target = file;
  if (std::filesystem::is_symlink(target, ec)) {
    target = std::filesystem::weakly_canonical(target, ec);
    if (ec) return false;
  }

  // A new name of our own, created with the usual permissions (umask applied).
  static std::atomic<unsigned> counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = target.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  // An existing file keeps its permissions.
  struct stat old {};
  bool ok = ::stat(target.c_str(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && writeAll(fd, content) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string profileStringOf(std::string_view content, const std::optional<std::string>& section,
                            const std::optional<std::string>& key, const std::string& fallback) {
  auto lines = parse(content);
  if (!section) {
    return profileSectionNamesOf(content);
  }
  auto range = firstSection(lines, *section);
  if (!key) return range ? keyNames(lines, *range) : std::string();
  if (range) {
    for (std::size_t i = range->begin; i < range->end; ++i) {
      const Line& line = lines[i];
      if (line.kind == Line::Kind::Entry && sameName(line.name, *key)) return unquoted(line.value);
    }
  }
  return trimRight(fallback);
}

std::string profileSectionNamesOf(std::string_view content) {
  std::string out;
  for (const Line& line : parse(content)) {
    if (line.kind == Line::Kind::Section) out += line.name + '\0';
  }
  return out;
}

std::string profileSectionOf(std::string_view content, const std::string& section) {
  auto lines = parse(content);
  auto range = firstSection(lines, section);
  std::string out;
  if (!range) return out;
  for (std::size_t i = range->begin; i < range->end; ++i) {
    const Line& line = lines[i];
    if (line.kind != Line::Kind::Entry) continue;
    out += line.hasEquals ? line.name + '=' + line.value : line.name;
    out += '\0';
  }
  return out;
}

std::string rewriteProfile(std::string_view content, const std::optional<std::string>& section,
                           const std::optional<std::string>& key,
                           const std::optional<std::string>& value, const char* lineEnding) {
  auto lines = parse(content);
  if (section) {
    if (!key) {
      // Every section of that name goes, so no later one shows through.
      auto ranges = sectionsNamed(lines, *section);
      for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(r->header),
                    lines.begin() + static_cast<std::ptrdiff_t>(r->end));
      }
    } else if (!value) {
      auto ranges = sectionsNamed(lines, *section);
      for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
        for (std::size_t i = r->end; i-- > r->begin;) {
          if (lines[i].kind == Line::Kind::Entry && sameName(lines[i].name, *key)) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
          }
        }
      }
    } else if (auto range = firstSection(lines, *section)) {
      std::optional<std::size_t> existing;
      std::size_t lastFilled = range->header;
      for (std::size_t i = range->begin; i < range->end; ++i) {
        if (lines[i].kind == Line::Kind::Entry && sameName(lines[i].name, *key)) {
          existing = i;
          break;
        }
        if (lines[i].kind != Line::Kind::Blank) lastFilled = i;
      }
      if (existing) {
        lines[*existing] = parseLine(lines[*existing].name + '=' + *value);
      } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastFilled + 1),
                     parseLine(*key + '=' + *value));
      }
    } else {
      lines.push_back(parseLine('[' + *section + ']'));
      lines.push_back(parseLine(*key + '=' + *value));
    }
  }
  std::string out;
  for (const Line& line : lines) {
    out += line.text;
    out += lineEnding;
  }
  return out;
}

std::string profileString(const std::optional<std::string>& section,
                          const std::optional<std::string>& key, const std::string& fallback,
                          const std::string& file) {
  auto content = readFile(file);
  if (!content) return section && key ? trimRight(fallback) : std::string();
  return profileStringOf(*content, section, key, fallback);
}

bool writeProfileString(const std::optional<std::string>& section,
                        const std::optional<std::string>& key,
                        const std::optional<std::string>& value, const std::string& file,
                        const char* lineEnding) {
  if (file.empty()) return false;
  if (!section) return true;
  // A line break, a "=" in a key or a "]" in a section name would let the text
  // rewrite other entries of the file.
  if (!writable(section, "\r\n]") || !writable(key, "\r\n=") || !writable(value, "\r\n")) {
    return false;
  }
  auto content = readFile(file);
  bool removing = !key || !value;
  if (!content) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return false;  // there but unreadable
    if (removing) return true;
  }
  std::string old = content.value_or("");
  std::string updated = rewriteProfile(old, section, key, value, lineEnding ? lineEnding : "\n");
  if (content && updated == old) return true;
  return replaceFile(file, updated);
}

std::string profileSectionNames(const std::string& file) {
  auto content = readFile(file);
  return content ? profileSectionNamesOf(*content) : std::string();
}

std::string profileSection(const std::string& section, const std::string& file) {
  auto content = readFile(file);
  return content ? profileSectionOf(*content, section) : std::string();
}

void setWriteProbe(WriteProbe p) { probe() = std::move(p); }

}  // namespace portable
