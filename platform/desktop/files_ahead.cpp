#include "platform/desktop/files_ahead.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

#include "platform/desktop/media/media_length.h"

namespace desktop {

namespace {
using Clock = std::chrono::steady_clock;

// Fewer files are asked about one by one, as they come.
constexpr std::size_t kFewFiles = 64;
// A few threads: the machine has other work, and the disk takes a few reads at once.
constexpr unsigned kMostThreads = 8;
// How long an answer stands.
constexpr auto kFresh = std::chrono::seconds(2);

platform::FileKind kindAt(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return platform::FileKind::None;
  if (S_ISDIR(st.st_mode)) return platform::FileKind::Folder;
  return S_ISREG(st.st_mode) ? platform::FileKind::File : platform::FileKind::Other;
}
}  // namespace

struct FilesAhead::Entry {
  bool ready = false;
  bool lengthTaken = false;
  platform::FileKind kind = platform::FileKind::None;
  std::optional<std::int64_t> length;
  Clock::time_point when;
};

struct FilesAhead::Batch {
  std::vector<std::string> paths;
  std::vector<Entry> entries;
  std::unordered_multimap<std::string, std::size_t> byPath;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopping{false};
  bool lengths = false;
};

FilesAhead::FilesAhead() = default;

FilesAhead::~FilesAhead() { stop(); }

void FilesAhead::stop() {
  {
    std::lock_guard lock(mutex_);
    if (batch_) batch_->stopping = true;
  }
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  batch_.reset();
}

void FilesAhead::release() {
  if (batch_) stop();
}

void FilesAhead::lookAt(const std::vector<std::string>& files, bool lengths) {
  // The list it is on already (the names of a command line are its files).
  if (batch_ && (batch_->lengths || !lengths) && batch_->paths == files) return;
  stop();
  if (files.size() < kFewFiles) return;
  auto batch = std::make_shared<Batch>();
  batch->paths = files;
  batch->lengths = lengths;
  batch->entries.resize(files.size());
  batch->byPath.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) batch->byPath.emplace(files[i], i);
  {
    std::lock_guard lock(mutex_);
    batch_ = batch;
  }
  const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMostThreads);
  // The files are taken in list order: the program asks in that order too.
  for (unsigned t = 0; t < threads; ++t) {
    workers_.emplace_back([this, batch, lengths] {
      for (;;) {
        const std::size_t i = batch->next++;
        if (i >= batch->paths.size() || batch->stopping) return;
        const std::string& path = batch->paths[i];
        Entry found;
        found.kind = kindAt(path);
        if (lengths && found.kind == platform::FileKind::File) found.length = headerLengthMs(path);
        found.when = Clock::now();
        found.ready = true;
        {
          std::lock_guard lock(mutex_);
          batch->entries[i] = found;
        }
        done_.notify_all();
      }
    });
  }
}

// The entry of `path` that a length was not taken of yet (else the last one),
// once it is ready; nothing when the path was not looked at or the answer is old.
FilesAhead::Entry* FilesAhead::found(const std::string& path, std::unique_lock<std::mutex>& lock) {
  if (!batch_) return nullptr;
  auto [first, last] = batch_->byPath.equal_range(path);
  if (first == last) return nullptr;
  std::size_t index = first->second;
  for (auto it = first; it != last; ++it) {
    index = it->second;
    if (!batch_->entries[index].lengthTaken) break;
  }
  std::shared_ptr<Batch> batch = batch_;
  done_.wait(lock, [&] { return batch->entries[index].ready || batch->stopping; });
  Entry& entry = batch->entries[index];
  if (!entry.ready || Clock::now() - entry.when > kFresh) return nullptr;
  return &entry;
}

std::optional<platform::FileKind> FilesAhead::kindOf(const std::string& path) {
  std::unique_lock lock(mutex_);
  Entry* entry = found(path, lock);
  if (!entry) return std::nullopt;
  return entry->kind;
}

std::optional<std::int64_t> FilesAhead::takeLength(const std::string& path) {
  std::unique_lock lock(mutex_);
  Entry* entry = found(path, lock);
  if (!entry || entry->lengthTaken) return std::nullopt;
  entry->lengthTaken = true;
  return entry->length;
}

}  // namespace desktop
