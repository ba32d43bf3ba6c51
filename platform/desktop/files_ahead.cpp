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

// Written by one worker, then told ready; read by the program's thread once
// ready. Only a wait for an entry not ready yet takes the lock.
struct FilesAhead::Entry {
  std::atomic<bool> ready{false};
  bool lengthTaken = false;  // the program's thread alone
  bool alone = false;        // no other entry of the list has its path
  platform::FileKind kind = platform::FileKind::None;
  std::optional<std::int64_t> length;
  Clock::time_point when;
};

struct FilesAhead::Batch {
  explicit Batch(const std::vector<std::string>& files) : paths(files), entries(files.size()) {}
  std::vector<std::string> paths;
  std::vector<Entry> entries;
  std::unordered_multimap<std::string, std::size_t> byPath;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopping{false};
  std::atomic<bool> waiting{false};  // the program's thread waits for an entry
  bool lengths = false;
  std::size_t asked = 0;  // the entry the program's thread asked about last
};

FilesAhead::FilesAhead() = default;

FilesAhead::~FilesAhead() { stop(); }

void FilesAhead::stop() {
  if (batch_) {
    batch_->stopping = true;
    std::lock_guard lock(mutex_);
    done_.notify_all();
  }
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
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
  auto batch = std::make_shared<Batch>(files);
  batch->lengths = lengths;
  batch->byPath.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) batch->byPath.emplace(files[i], i);
  batch_ = batch;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMostThreads);
  // The files are taken in list order: the program asks in that order too.
  for (unsigned t = 0; t < threads; ++t) {
    workers_.emplace_back([this, batch, lengths] {
      for (;;) {
        const std::size_t i = batch->next++;
        if (i >= batch->paths.size() || batch->stopping) return;
        const std::string& path = batch->paths[i];
        Entry& entry = batch->entries[i];
        entry.alone = batch->byPath.count(path) == 1;
        entry.kind = kindAt(path);
        if (lengths && entry.kind == platform::FileKind::File) entry.length = headerLengthMs(path);
        entry.when = Clock::now();
        entry.ready.store(true);
        if (batch->waiting.load()) {
          std::lock_guard lock(mutex_);
          done_.notify_all();
        }
      }
    });
  }
}

// The entry of `path` that a length was not taken of yet (else the last one),
// once it is ready; nothing when the path was not looked at or the answer is old.
FilesAhead::Entry* FilesAhead::found(const std::string& path) {
  if (!batch_) return nullptr;
  Batch& batch = *batch_;
  // The program asks in list order, a few questions a file: the entry asked
  // about last or the next one, when it alone has the path, needs no lookup.
  std::size_t index = batch.paths.size();
  for (std::size_t at = batch.asked; at < batch.asked + 2 && at < batch.paths.size(); ++at)
    if (batch.entries[at].ready.load() && batch.entries[at].alone && batch.paths[at] == path) {
      index = at;
      break;
    }
  if (index == batch.paths.size()) {
    auto [first, last] = batch.byPath.equal_range(path);
    if (first == last) return nullptr;
    index = first->second;
    for (auto it = first; it != last; ++it) {
      index = it->second;
      if (!batch.entries[index].lengthTaken) break;
    }
  }
  batch.asked = index;
  Entry& entry = batch.entries[index];
  if (!entry.ready.load()) {
    std::unique_lock lock(mutex_);
    batch.waiting = true;
    done_.wait(lock, [&] { return entry.ready.load() || batch.stopping.load(); });
    batch.waiting = false;
  }
  if (!entry.ready.load() || Clock::now() - entry.when > kFresh) return nullptr;
  return &entry;
}

std::optional<platform::FileKind> FilesAhead::kindOf(const std::string& path) {
  Entry* entry = found(path);
  if (!entry) return std::nullopt;
  return entry->kind;
}

std::optional<std::int64_t> FilesAhead::takeLength(const std::string& path) {
  Entry* entry = found(path);
  if (!entry || entry->lengthTaken) return std::nullopt;
  entry->lengthTaken = true;
  return entry->length;
}

}  // namespace desktop
