// What the program is about to ask about a list of files (is each there, how
// long does it play), found out for all of them at once by a few threads: a
// list of thousands then costs the time of reading their first bytes side by
// side, not one after another, and a cold disk serves many reads at once far
// faster than one at a time.
//
// An answer is given for the moment it was found, and only for a short while:
// the program asks about each file right after it announced the list. A length
// is given once (a file measured again is read again).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace desktop {

class FilesAhead {
 public:
  FilesAhead();
  ~FilesAhead();
  FilesAhead(const FilesAhead&) = delete;
  FilesAhead& operator=(const FilesAhead&) = delete;

  // Starts on `files` (with `lengths`, their lengths too), unless it is on
  // that list already; what was found for an earlier list goes.
  void lookAt(const std::vector<std::string>& files, bool lengths);
  // What is at `path`, as found; nothing when it was not looked at (lately).
  std::optional<platform::FileKind> kindOf(const std::string& path);
  // The length of the media file at `path` as found, once; nothing when it
  // was not looked at, or needs more than the file's own headers.
  std::optional<std::int64_t> takeLength(const std::string& path);
  // The program is back in its loop: what was found goes.
  void release();

 private:
  struct Entry;
  struct Batch;
  Entry* found(const std::string& path);
  bool tryKind(Batch& batch, std::size_t i);
  bool tryLength(Batch& batch, std::size_t i);
  bool lookAtKind(Batch& batch, std::size_t i);
  bool measure(Batch& batch, std::size_t i);
  void work(Batch& batch, bool lengths);
  void finished(Batch& batch, std::atomic<std::uint8_t>& state);
  bool awaitDone(Batch& batch, const std::atomic<std::uint8_t>& state);
  void stop();

  std::mutex mutex_;  // for done_ alone
  std::condition_variable done_;
  std::shared_ptr<Batch> batch_;
  std::vector<std::thread> workers_;
};

}  // namespace desktop
