#include "platform/desktop/files_ahead.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <string_view>

#include "platform/desktop/media/media_length.h"

namespace desktop {

namespace {
// The freshness of an answer needs no finer clock than the scheduler's tick, and
// the program's thread reads it for every file of a long list.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  static time_point now() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
  }
};

// Fewer files are asked about one by one, as they come.
constexpr std::size_t kFewFiles = 64;
// A few threads: the machine has other work, and the disk takes a few reads at once.
constexpr unsigned kMostThreads = 8;
// How long an answer stands.
constexpr auto kFresh = std::chrono::seconds(2);
// A worker takes this many entries at a time: the counter is not passed between
// the threads for every file, and the entries each one writes lie together.
constexpr std::size_t kRun = 32;
// A half a worker is doing is done in a few µs, far less than a sleep and a wake
// of the waiting thread cost: it looks again this often before it sleeps.
constexpr int kSpins = 128;

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

platform::FileKind kindAt(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return platform::FileKind::None;
  if (S_ISDIR(st.st_mode)) return platform::FileKind::Folder;
  return S_ISREG(st.st_mode) ? platform::FileKind::File : platform::FileKind::Other;
}
}  // namespace

// Each half of an entry (what is at the path, its length) is done once, by
// whoever takes it first: a worker, or the program's thread when it gets there
// before any worker did. Only a wait for a half a worker is doing takes the lock.
enum : std::uint8_t { kOpen, kTaken, kDone };

struct FilesAhead::Entry {
  std::atomic<std::uint8_t> kindState{kOpen};
  std::atomic<std::uint8_t> lengthState{kOpen};
  bool lengthTaken = false;  // the program's thread alone
  bool alone = false;        // no other entry of the list has its path
  platform::FileKind kind = platform::FileKind::None;
  std::optional<std::int64_t> length;
  Clock::time_point kindWhen, lengthWhen;
};

struct FilesAhead::Batch {
  explicit Batch(const std::vector<std::string>& files) : paths(files), entries(files.size()) {}
  const std::vector<std::string> paths;
  std::vector<Entry> entries;
  // Keyed by views of `paths`: a long list's names are not copied twice.
  std::unordered_multimap<std::string_view, std::size_t> byPath;
  // Every kind first (the command line's checks need them at once), then the lengths.
  std::atomic<std::size_t> nextKind{0}, nextLength{0};
  std::atomic<bool> stopping{false};
  std::atomic<int> waiters{0};  // threads that wait for an entry's half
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

void FilesAhead::finished(Batch& batch, std::atomic<std::uint8_t>& state) {
  state.store(kDone);
  if (batch.waiters.load() > 0) {
    std::lock_guard lock(mutex_);
    done_.notify_all();
  }
}

// Waits until `state` is done by whoever took it; false when the batch stops first.
bool FilesAhead::awaitDone(Batch& batch, const std::atomic<std::uint8_t>& state) {
  for (int spin = 0; spin < kSpins; ++spin) {
    if (state.load(std::memory_order_acquire) == kDone) return true;
    if (batch.stopping.load(std::memory_order_relaxed)) break;
    // Half of the looks give the CPU away: the worker may wait for one.
    if (spin < kSpins / 2)
      cpuRelax();
    else
      std::this_thread::yield();
  }
  std::unique_lock lock(mutex_);
  ++batch.waiters;
  done_.wait(lock, [&] { return state.load() == kDone || batch.stopping.load(); });
  --batch.waiters;
  return state.load() == kDone;
}

// The kind of entry `i` is known, or found here when no thread took it yet;
// false while another thread has it.
bool FilesAhead::tryKind(Batch& batch, std::size_t i) {
  Entry& entry = batch.entries[i];
  // Mostly a worker was there first: a plain read leaves its cache line shared.
  if (entry.kindState.load(std::memory_order_acquire) == kDone) return true;
  std::uint8_t open = kOpen;
  if (!entry.kindState.compare_exchange_strong(open, kTaken)) return open == kDone;
  const std::string& path = batch.paths[i];
  entry.alone = batch.byPath.count(path) == 1;
  entry.kind = kindAt(path);
  entry.kindWhen = Clock::now();
  finished(batch, entry.kindState);
  return true;
}

// The same for the length of entry `i`, whose kind is known.
bool FilesAhead::tryLength(Batch& batch, std::size_t i) {
  Entry& entry = batch.entries[i];
  if (entry.lengthState.load(std::memory_order_acquire) == kDone) return true;
  std::uint8_t open = kOpen;
  if (!entry.lengthState.compare_exchange_strong(open, kTaken)) return open == kDone;
  if (entry.kind == platform::FileKind::File) entry.length = headerLengthMs(batch.paths[i]);
  entry.lengthWhen = Clock::now();
  finished(batch, entry.lengthState);
  return true;
}

// The kind of entry `i`, looked at here unless another thread took it.
bool FilesAhead::lookAtKind(Batch& batch, std::size_t i) {
  return tryKind(batch, i) || awaitDone(batch, batch.entries[i].kindState);
}

bool FilesAhead::measure(Batch& batch, std::size_t i) {
  if (!lookAtKind(batch, i)) return false;
  return tryLength(batch, i) || awaitDone(batch, batch.entries[i].lengthState);
}

// A worker's share: runs of entries, each half skipped when another thread has
// it (the program's thread, which got there first, finishes it).
void FilesAhead::work(Batch& batch, bool lengths) {
  const std::size_t n = batch.paths.size();
  for (std::size_t first; !batch.stopping && (first = batch.nextKind.fetch_add(kRun)) < n;)
    for (std::size_t i = first; i < std::min(first + kRun, n) && !batch.stopping; ++i)
      tryKind(batch, i);
  if (!lengths) return;
  for (std::size_t first; !batch.stopping && (first = batch.nextLength.fetch_add(kRun)) < n;)
    for (std::size_t i = first; i < std::min(first + kRun, n) && !batch.stopping; ++i)
      if (tryKind(batch, i)) tryLength(batch, i);
}

void FilesAhead::lookAt(const std::vector<std::string>& files, bool lengths) {
  // The list it is on already (the names of a command line are its files).
  if (batch_ && (batch_->lengths || !lengths) && batch_->paths == files) return;
  stop();
  if (files.size() < kFewFiles) return;
  auto batch = std::make_shared<Batch>(files);
  batch->lengths = lengths;
  batch->byPath.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) batch->byPath.emplace(batch->paths[i], i);
  batch_ = batch;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMostThreads);
  // The files are taken in list order: the program asks in that order too.
  for (unsigned t = 0; t < threads; ++t) {
    workers_.emplace_back([this, batch, lengths] { work(*batch, lengths); });
  }
}

// The entry of `path` that a length was not taken of yet (else the last one),
// with its kind known; nothing when the path was not looked at or the batch stops.
FilesAhead::Entry* FilesAhead::found(const std::string& path) {
  if (!batch_) return nullptr;
  Batch& batch = *batch_;
  // The program asks in list order, a few questions a file: the entry after the
  // one asked about last, or that one, when it alone has the path, needs no lookup.
  std::size_t index = batch.paths.size();
  for (std::size_t at : {batch.asked + 1, batch.asked})
    if (at < batch.paths.size() && batch.paths[at] == path) {
      if (!lookAtKind(batch, at)) return nullptr;
      if (batch.entries[at].alone) index = at;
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
  if (!lookAtKind(batch, index)) return nullptr;
  return &batch.entries[index];
}

std::optional<platform::FileKind> FilesAhead::kindOf(const std::string& path) {
  Entry* entry = found(path);
  if (!entry || Clock::now() - entry->kindWhen > kFresh) return std::nullopt;
  return entry->kind;
}

std::optional<std::int64_t> FilesAhead::takeLength(const std::string& path) {
  Entry* entry = found(path);
  if (!entry || entry->lengthTaken || !batch_->lengths) return std::nullopt;
  const std::size_t index = static_cast<std::size_t>(entry - batch_->entries.data());
  if (!measure(*batch_, index) || Clock::now() - entry->lengthWhen > kFresh) return std::nullopt;
  entry->lengthTaken = true;
  return entry->length;
}

}  // namespace desktop
