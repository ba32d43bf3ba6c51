#include "platform/portable/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/portable/temporary_name.h"
#include "runtime/text.h"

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
  return runtime::equalIgnoringAsciiCase(a, b);
}

// One line of a profile file as the profile functions see it; the views point
// into the file's text, so walking a file copies nothing.
struct Line {
  enum class Kind { Blank, Section, Entry, Comment };
  Kind kind = Kind::Blank;
  std::string_view text;   // the line without its line end
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // an entry's value, trimmed
  bool hasEquals = false;
};

Line classify(std::string_view text) {
  Line line;
  line.text = text;
  std::string_view body = trim(text);
  if (body.empty()) {
    line.kind = Line::Kind::Blank;
  } else if (body.front() == '[') {
    line.kind = Line::Kind::Section;
    auto close = body.find(']');
    line.name = trim(body.substr(1, close == std::string_view::npos ? body.npos : close - 1));
  } else if (body.front() == ';') {
    line.kind = Line::Kind::Comment;
  } else {
    line.kind = Line::Kind::Entry;
    auto equals = body.find('=');
    line.hasEquals = equals != std::string_view::npos;
    line.name = trim(body.substr(0, equals));
    if (line.hasEquals) line.value = trim(body.substr(equals + 1));
  }
  return line;
}

// The lines of a text one after another. A line ends at CR LF, LF or a lone CR.
class LineReader {
 public:
  explicit LineReader(std::string_view content) : rest_(content) {}

  bool next(Line& line) {
    if (rest_.empty()) return false;
    const auto end = rest_.find_first_of("\r\n");
    const std::string_view text = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
      rest_.remove_prefix(end + (crlf ? 2 : 1));
    }
    line = classify(text);
    return true;
  }

 private:
  std::string_view rest_;
};

std::string unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Texts that would break the line structure if written as they stand.
bool writable(const std::optional<std::string>& text, std::string_view forbidden) {
  if (!text) return true;
  return text->find_first_of(forbidden) == std::string::npos &&
         text->find('\0') == std::string::npos;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The whole file, read into one text of its size; none (errno set) when it
// cannot be read, a folder for instance.
std::optional<std::string> readFile(const std::string& file) {
  if (file.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  struct stat info {};
  std::string content;
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    content.resize(static_cast<std::size_t>(info.st_size));
  std::size_t have = 0;
  for (;;) {
    char more[4096];
    const bool room = have < content.size();
    const ssize_t n = room ? ::read(fd.get(), content.data() + have, content.size() - have)
                           : ::read(fd.get(), more, sizeof more);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    if (room) {
      have += static_cast<std::size_t>(n);
    } else {
      content.append(more, static_cast<std::size_t>(n));  // the file grew meanwhile
      have = content.size();
    }
  }
  content.resize(have);
  return content;
}

bool exists(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0;
}

std::string normalPath(const std::string& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return error ? file : absolute.lexically_normal().string();
}

WriteProbe& probe() {
  static WriteProbe installed;
  return installed;
}

int probed(ReplaceStep step, std::size_t written) { return probe() ? probe()(step, written) : 0; }

int writeAll(int fd, std::string_view content) {
  constexpr std::size_t kPiece = 4096;
  std::size_t written = 0;
  while (written < content.size()) {
    if (int error = probed(ReplaceStep::Writing, written)) return error;
    auto piece = std::min(kPiece, content.size() - written);
    auto n = ::write(fd, content.data() + written, piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

bool stillLinked(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

// Temporary files of earlier saves that a crash or a kill left behind. A save
// that is still running holds a lock on its file; those are left alone.
void removeStaleTemporaries(const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  const std::filesystem::path folder =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::vector<std::string> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (isTemporaryOf(it->path().filename().string(), name)) found.push_back(it->path().string());
  }
  for (const std::string& path : found) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat opened {
    }, named{};
    if (::fstat(fd.get(), &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        S_ISREG(opened.st_mode) && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      ::unlink(path.c_str());
    }
  }
}

void syncFolder(const std::filesystem::path& target) {
  const std::filesystem::path folder =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

// Writes a temporary file next to the target, flushes it to the disk and renames
// it over the target, so the target is either the old file or the new one, never
// a part. 0 when that worked, else the errno of the step that failed.
int replaceFile(const std::string& file, std::string_view content) {
  // A link is followed, so the file it names is replaced and the link stays.
  std::error_code ec;
  std::filesystem::path target = file;
  if (std::filesystem::is_symlink(target, ec)) {
    target = std::filesystem::weakly_canonical(target, ec);
    if (ec) return ec.value();
  }
  removeStaleTemporaries(target);

  // A new name of our own, created with the usual permissions (umask applied) and
  // locked for as long as the name exists.
  static std::atomic<unsigned> counter = 0;
  std::string temp;
  Descriptor fd;
  for (int attempt = 0; !fd && attempt < 100; ++attempt) {
    temp = temporaryName(target.string(), static_cast<std::uint64_t>(::getpid()), ++counter);
    fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd && errno != EEXIST) return errno;
    if (!fd) continue;
    [[maybe_unused]] const int locked = ::flock(fd.get(), LOCK_EX);
    // Taken for a leftover between its creation and the lock: try another name.
    if (!stillLinked(fd.get())) fd.reset();
  }
  if (!fd) return EEXIST;

  auto failed = [&](int error) {
    ::unlink(temp.c_str());
    return error;
  };
  if (int error = probed(ReplaceStep::Created, 0)) return failed(error);
  // An existing file keeps its permissions.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
    return failed(errno);
  if (int error = writeAll(fd.get(), content)) return failed(error);
  if (::fsync(fd.get()) != 0) return failed(errno);
  if (int error = probed(ReplaceStep::Written, content.size())) return failed(error);
  // Renamed while still open and locked: the name never exists unlocked.
  if (::rename(temp.c_str(), target.c_str()) != 0) return failed(errno);
  fd.reset();
  syncFolder(target);
  probed(ReplaceStep::Renamed, content.size());
  return 0;
}

}  // namespace

std::string profileStringOf(std::string_view content, const std::optional<std::string>& section,
                            const std::optional<std::string>& key, const std::string& fallback) {
  if (!section) return profileSectionNamesOf(content);
  // Only the first section of the name counts.
  LineReader lines(content);
  Line line;
  bool inside = false;
  std::string names;
  while (lines.next(line)) {
    if (line.kind == Line::Kind::Section) {
      if (inside) break;
      inside = sameName(line.name, *section);
      continue;
    }
    if (!inside || line.kind != Line::Kind::Entry) continue;
    if (!key) {
      names.append(line.name);
      names.push_back('\0');
    } else if (sameName(line.name, *key)) {
      return unquoted(line.value);
    }
  }
  return key ? trimRight(fallback) : names;
}

std::string profileSectionNamesOf(std::string_view content) {
  std::string out;
  LineReader lines(content);
  Line line;
  while (lines.next(line)) {
    if (line.kind != Line::Kind::Section) continue;
    out.append(line.name);
    out.push_back('\0');
  }
  return out;
}

std::string profileSectionOf(std::string_view content, const std::string& section) {
  std::string out;
  LineReader lines(content);
  Line line;
  bool inside = false;
  while (lines.next(line)) {
    if (line.kind == Line::Kind::Section) {
      if (inside) break;
      inside = sameName(line.name, section);
      continue;
    }
    if (!inside || line.kind != Line::Kind::Entry) continue;
    out.append(line.name);
    if (line.hasEquals) {
      out.push_back('=');
      out.append(line.value);
    }
    out.push_back('\0');
  }
  return out;
}

std::string rewriteProfile(std::string_view content, const std::optional<std::string>& section,
                           const std::optional<std::string>& key,
                           const std::optional<std::string>& value, const char* lineEnding) {
  std::string out;
  out.reserve(content.size() + (key ? key->size() : 0) + (value ? value->size() : 0) + 64);
  auto emit = [&](std::string_view text) {
    out.append(text);
    out.append(lineEnding);
  };
  LineReader lines(content);
  Line line;
  if (!section) {
    while (lines.next(line)) emit(line.text);
    return out;
  }
  if (!key || !value) {
    // Every section of that name loses the key (or goes whole), so no later one shows through.
    bool inside = false;
    while (lines.next(line)) {
      if (line.kind == Line::Kind::Section) inside = sameName(line.name, *section);
      const bool dropped =
          !key ? inside : inside && line.kind == Line::Kind::Entry && sameName(line.name, *key);
      if (!dropped) emit(line.text);
    }
    return out;
  }

  // The entry takes the place of the key's line in the first section of the name,
  // or follows that section's last line that is not blank; without the section,
  // both go at the end.
  std::optional<std::size_t> existing, lastFilled;
  {
    LineReader scan(content);
    bool inside = false;
    for (std::size_t i = 0; scan.next(line); ++i) {
      if (line.kind == Line::Kind::Section) {
        if (inside) break;
        if (sameName(line.name, *section)) {
          inside = true;
          lastFilled = i;
        }
        continue;
      }
      if (!inside) continue;
      if (line.kind == Line::Kind::Entry && sameName(line.name, *key)) {
        existing = i;
        break;
      }
      if (line.kind != Line::Kind::Blank) lastFilled = i;
    }
  }
  for (std::size_t i = 0; lines.next(line); ++i) {
    if (existing && i == *existing) {
      out.append(line.name);
      out.push_back('=');
      emit(*value);
      continue;
    }
    emit(line.text);
    if (!existing && lastFilled && i == *lastFilled) {
      out.append(*key);
      out.push_back('=');
      emit(*value);
    }
  }
  if (!lastFilled) {
    emit('[' + *section + ']');
    out.append(*key);
    out.push_back('=');
    emit(*value);
  }
  return out;
}

const ProfileFiles::Held* ProfileFiles::heldFor(const std::string& file) const {
  if (!held_ || file.empty()) return nullptr;
  return file == held_->file || normalPath(file) == held_->key ? &*held_ : nullptr;
}

ProfileFiles::Held* ProfileFiles::heldFor(const std::string& file) {
  return const_cast<Held*>(std::as_const(*this).heldFor(file));
}

std::optional<std::string> ProfileFiles::contentOf(const std::string& file) const {
  if (const Held* held = heldFor(file); held && held->loaded) return held->content;
  return readFile(file);
}

std::string ProfileFiles::profileString(const std::optional<std::string>& section,
                                        const std::optional<std::string>& key,
                                        const std::string& fallback,
                                        const std::string& file) const {
  auto content = contentOf(file);
  if (!content) return section && key ? trimRight(fallback) : std::string();
  return profileStringOf(*content, section, key, fallback);
}

bool ProfileFiles::writeProfileString(const std::optional<std::string>& section,
                                      const std::optional<std::string>& key,
                                      const std::optional<std::string>& value,
                                      const std::string& file) {
  if (file.empty()) return false;
  if (!section) return true;
  // A line break, a "=" in a key or a "]" in a section name would let the text
  // rewrite other entries of the file.
  if (!writable(section, "\r\n]") || !writable(key, "\r\n=") || !writable(value, "\r\n")) {
    return false;
  }
  Held* held = heldFor(file);
  std::optional<std::string> read;
  if (!held || !held->loaded) {
    read = readFile(file);
    if (!read && exists(file)) return false;  // there but unreadable
    if (held) {
      held->content = std::move(read);
      held->loaded = true;
    }
  }
  const std::optional<std::string>& current = held ? held->content : read;
  const bool removing = !key || !value;
  if (!current && removing) return true;
  std::string updated = rewriteProfile(current ? std::string_view(*current) : std::string_view(),
                                       section, key, value, lineEnding_ ? lineEnding_ : "\n");
  if (current && updated == *current) return true;
  if (held) {
    held->content = std::move(updated);
    held->changed = true;
    return true;
  }
  return replaceFile(file, updated) == 0;
}

std::string ProfileFiles::profileSectionNames(const std::string& file) const {
  auto content = contentOf(file);
  return content ? profileSectionNamesOf(*content) : std::string();
}

std::string ProfileFiles::profileSection(const std::string& section,
                                         const std::string& file) const {
  auto content = contentOf(file);
  return content ? profileSectionOf(*content, section) : std::string();
}

void ProfileFiles::hold(const std::string& file) {
  if (held_) saveHeld();
  held_ = Held{file, normalPath(file), false, std::nullopt, false};
}

platform::ProfileSave ProfileFiles::saveHeld() {
  if (!held_) return {};
  Held held = std::move(*held_);
  held_.reset();
  if (!held.changed || !held.content) return {};
  const int error = replaceFile(held.file, *held.content);
  if (error == 0) return {};
  return {false, std::strerror(error)};
}

std::string profileString(const std::optional<std::string>& section,
                          const std::optional<std::string>& key, const std::string& fallback,
                          const std::string& file) {
  return ProfileFiles("\n").profileString(section, key, fallback, file);
}

bool writeProfileString(const std::optional<std::string>& section,
                        const std::optional<std::string>& key,
                        const std::optional<std::string>& value, const std::string& file,
                        const char* lineEnding) {
  return ProfileFiles(lineEnding).writeProfileString(section, key, value, file);
}

std::string profileSectionNames(const std::string& file) {
  return ProfileFiles("\n").profileSectionNames(file);
}

std::string profileSection(const std::string& section, const std::string& file) {
  return ProfileFiles("\n").profileSection(section, file);
}

void setWriteProbe(WriteProbe p) { probe() = std::move(p); }

}  // namespace portable
