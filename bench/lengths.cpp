// Track lengths read in the bench's own process, in wall time, beside ffprobe
// (a process per file) on the same real-size files, from the disk and from memory.
#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "bench/bench_media.h"
#include "bench/figures.h"
#include "platform/desktop/media/media_length.h"
#include "platform/portable/media_formats.h"
#include "tests/desktop/media_files.h"

namespace fs = std::filesystem;

namespace bench {

namespace {
// The length, four minutes, that each real-size file is checked against.
constexpr std::int64_t kRealSizeMs = 240000;
constexpr std::size_t kFfprobeFiles = 100;  // a process each: a sample of the same files

// 1000 files in half a second give 2000. An empty list gives 0, and so does a clock that has not
// moved, instead of a division by zero.
double filesPerSecond(const std::vector<std::string>& files,
                      const std::function<void(const std::string&)>& read) {
  auto t = std::chrono::steady_clock::now();
  for (const auto& f : files) read(f);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  return s > 0 ? static_cast<double>(files.size()) / s : 0;
}
}  // namespace

std::vector<Figure> lengthsPerSecond(const Environment& env) {
  std::string folder = env.folder + "/lengths";
  fs::create_directories(folder);
  const auto& cases = desktop_test::mediaCases(folder);
  std::vector<std::string> files = realSizeMp3s(env.lengthFiles);
  // Holds a single sample that starts at 0 and is counted up, first by the test media and then by
  // the first pass over the real-size files.
  Figure wrong{"  lengths off by > 100 ms (test media, real-size)", "files", {0}, {}};
  for (const auto& c : cases)
    if (std::abs(desktop::mediaLengthMs(folder + "/" + c.name) - c.lengthMs) > 100)
      ++wrong.samples[0];
  std::string n = std::to_string(files.size());
  Figure cold{"lengths of " + n + " real-size MP3s, cold (wall)", "files/s", {}, {}};
  Figure warmed{"lengths of " + n + " real-size MP3s, warm (wall)", "files/s", {}, {}};
  bool ffprobe = desktop_test::haveTool("ffprobe");
  // The smaller of the two counts keeps the end iterator inside the list when fewer than 100 files
  // were made.
  std::vector<std::string> sample(files.begin(),
                                  files.begin() + std::min(kFfprobeFiles, files.size()));
  bool counting = true;  // the first pass counts the wrong ones
  auto ours = [&](const std::string& f) {
    // The length is read before `counting` is tested: the other way round, later passes would skip
    // the read and time an empty loop.
    if (std::abs(desktop::mediaLengthMs(f) - kRealSizeMs) > 100 && counting) ++wrong.samples[0];
  };
  auto theirs = [](const std::string& f) {
    desktop_test::run("ffprobe -v quiet -show_entries format=duration '" + f + "'");
  };
  for (int r = 0; r < std::min(env.runs, 3); ++r) {
    evict(files);
    cold.samples.push_back(filesPerSecond(files, ours));
    // From here on passes are only timed, so a wrong file counts once however many passes read it.
    counting = false;
    warm(files);
    warmed.samples.push_back(filesPerSecond(files, ours));
    if (!ffprobe) continue;
    evict(sample);
    cold.peers["ffprobe"].push_back(filesPerSecond(sample, theirs));
    // Needs no warm() first: the cold pass just above has left what ffprobe reads of these files
    // in the page cache.
    warmed.peers["ffprobe"].push_back(filesPerSecond(sample, theirs));
  }
  // The formats that only the desktop plays: copies of the small test media.
  std::vector<std::string> ownKinds, own;
  for (const auto& c : cases) {
    const auto* format =
        portable::mediaFormatOf(c.name, platform::PathStyle::Posix, portable::Build::Desktop);
    if (format && format->builds == portable::Builds::DesktopOnly) ownKinds.push_back(c.name);
  }
  // Goes round the kinds until there are env.lengthFiles copies: with three kinds, copies 0, 3 and
  // 6 are of the first. The number in front keeps the names apart. With no such kind the loop
  // never runs, which also keeps the modulo from dividing by zero.
  for (std::size_t i = 0; !ownKinds.empty() && i < static_cast<std::size_t>(env.lengthFiles); ++i) {
    const std::string& name = ownKinds[i % ownKinds.size()];
    own.push_back(folder + "/" + std::to_string(i) + "-" + name);
    // Overwriting lets the copies be made again in a folder that already holds them, where
    // copy_file would otherwise throw.
    fs::copy_file(folder + "/" + name, own.back(), fs::copy_options::overwrite_existing);
  }
  Figure others{
      "lengths of " + std::to_string(own.size()) + " FLAC, Ogg and MP4 test files, warm (wall)",
      "files/s",
      {},
      {}};
  warm(own);
  for (int r = 0; r < std::min(env.runs, 3); ++r)
    others.samples.push_back(
        filesPerSecond(own, [](const std::string& f) { desktop::mediaLengthMs(f); }));
  return {cold, warmed, others, wrong};
}

}  // namespace bench
