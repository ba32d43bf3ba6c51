/*
 * Makes MP3 and WAV test media with sox and lame in a cache folder, reuses what an earlier run
 * left there, and returns the paths. The MP3 sets go through copiesOf, which encodes one source
 * and copies it out under numbered names; the tones are two files whose paths repeat. evict and
 * warm work on such path lists and skip a file that cannot be opened.
 */
#include "bench/bench_media.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tests/desktop/media_files.h"

namespace fs = std::filesystem;

namespace bench {

namespace {
// Makes the source once, `seconds` of a 440 Hz tone in sox's `format` encoded
// with `lame`'s options, then the numbered copies that are missing or of another size, each
// written back to the disk.
std::vector<std::string> copiesOf(const std::string& kind, const std::string& format, int seconds,
                                  const std::string& lame, int count, int digits) {
  fs::path folder = fs::path(cacheFolder()) / kind;
  fs::path source = folder / "source.mp3", wav = folder / "source.wav";
  fs::create_directories(folder);
  // A source that is not empty is used as it stands: a change to the format, the length or lame's
  // options shows only once the cached files are deleted or `kind` is renamed.
  if (!fs::exists(source) || fs::file_size(source) == 0) {
    std::fprintf(stderr, "bench: making %s\n", source.c_str());
    bool made = desktop_test::run("sox -n " + format + " '" + wav.string() + "' synth " +
                                  std::to_string(seconds) + " sine 440 vol 0.5") &&
                desktop_test::run("lame --quiet " + lame + " '" + wav.string() + "' '" +
                                  source.string() + "'");
    fs::remove(wav);
    if (!made) return {};
  }
  std::vector<std::string> files;
  auto size = fs::file_size(source);
  bool told = false;
  for (int i = 0; i < count; ++i) {
    char name[32];
    // `digits` is a minimum width: with 4, entry 7 becomes 0007.mp3 and entry 10000 becomes
    // 10000.mp3, still a name of its own.
    std::snprintf(name, sizeof name, "%0*d.mp3", digits, i);
    fs::path copy = folder / name;
    std::error_code ec;
    // Only the size is compared, not the content. For a missing copy this overload sets `ec`
    // instead of throwing, so the file is then copied.
    if (fs::file_size(copy, ec) != size || ec) {
      if (!told) std::fprintf(stderr, "bench: copying %s into %s\n", name, folder.c_str());
      told = true;
      fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
      if (int fd = ::open(copy.c_str(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
      }
    }
    files.push_back(copy.string());
  }
  return files;
}

}  // namespace

std::string cacheFolder() {
  if (const char* set = std::getenv("SONVEL_BENCH_CACHE"); set && *set) return set;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return std::string(xdg) + "/sonvel-bench";
  return std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.cache/sonvel-bench";
}

std::vector<std::string> realSizeMp3s(int count) {
  return copiesOf("real-size", "-r 44100 -c 2 -b 16", 240,
                  "-b 192 --id3v2-only --tt 'Bench tone' --ta 'Sonvel bench'", count, 4);
}

std::vector<std::string> smallMp3s(int count) {
  return copiesOf("small", "-r 44100 -c 1 -b 16", 20, "-b 32 -m m", count, 5);
}

std::vector<std::string> alternatingTones(int count) {
  fs::path folder = fs::path(cacheFolder()) / "tones";
  fs::create_directories(folder);
  std::vector<std::string> two;
  for (const char* hz : {"440", "660"}) {
    fs::path wav = folder / (std::string(hz) + ".wav");
    if (!fs::exists(wav))
      desktop_test::run("sox -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 1 sine " + hz +
                        " vol 0.5");
    two.push_back(wav.string());
  }
  std::vector<std::string> files;
  // Five entries give 440, 660, 440, 660, 440, all from two files on disk.
  for (int i = 0; i < count; ++i) files.push_back(two[static_cast<std::size_t>(i % 2)]);
  return files;
}

void evict(const std::vector<std::string>& files) {
  for (const auto& f : files) {
    // POSIX_FADV_DONTNEED leaves dirty pages in memory, so without the sync before it a file just
    // written could stay cached. Offset and length 0 cover the whole file.
    int fd = ::open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

void warm(const std::vector<std::string>& files) {
  std::vector<char> buffer(1 << 20);
  for (const auto& f : files) {
    int fd = ::open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    // The bytes are thrown away; reading them is what fills the page cache. End of file (0) and an
    // error (-1) both end the loop.
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}

}  // namespace bench
