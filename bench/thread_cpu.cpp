/*
 * Measures a process's CPU time as the sum, over its threads, of the last counter reading less the
 * first. A thread's counter vanishes when it ends, so ThreadCpu has to be sampled regularly;
 * idleSampling() does this while the bench's loop runs, and waitUntilSettled() builds a sliding
 * window on it.
 */
#include "bench/thread_cpu.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "bench/players.h"

namespace bench {

namespace {
// Every live thread's time on a CPU, in ns.
std::map<long, std::uint64_t> threadTimes(qint64 pid) {
  std::map<long, std::uint64_t> times;
  // With the error code, a process that is already gone gives an empty map instead of an
  // exception.
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    std::uint64_t ns = 0;
    if (in >> ns) times[std::stol(task.path().filename().string())] = ns;
  }
  return times;
}
}  // namespace

ThreadCpu::ThreadCpu(qint64 pid) : pid_(pid) {
  for (const auto& [tid, ns] : threadTimes(pid)) threads_[tid] = {ns, ns};
}

void ThreadCpu::sample() {
  for (const auto& [tid, ns] : threadTimes(pid_)) {
    // A new thread counts from 0: first seen at 5 ms and last at 20 ms, it adds 20 ms, where one
    // present from the start adds 15.
    auto [it, born] = threads_.try_emplace(tid, Counted{0, ns});
    // Never below first, so the unsigned subtraction in seconds() cannot wrap.
    if (!born) it->second.last = std::max(it->second.last, ns);
  }
}

double ThreadCpu::seconds() {
  sample();
  std::uint64_t ns = 0;
  for (const auto& [tid, c] : threads_) ns += c.last - c.first;
  return static_cast<double>(ns) / 1e9;
}

void idleSampling(ThreadCpu& cpu, int ms) {
  constexpr int kStep = 100;
  auto until = Clock::now() + std::chrono::milliseconds(ms);
  for (auto now = Clock::now(); now < until; now = Clock::now()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    idleFor(static_cast<int>(std::min<long>(kStep, left)));
    cpu.sample();
  }
}

bool waitUntilSettled(qint64 pid, double share, int windowMs, int boundMs) {
  ThreadCpu used(pid);
  std::deque<std::pair<Clock::time_point, double>> seen{{Clock::now(), 0.0}};
  auto start = Clock::now();
  while (msSince(start) < boundMs) {
    idleSampling(used, 250);
    seen.emplace_back(Clock::now(), used.seconds());
    double span = std::chrono::duration<double>(seen.back().first - seen.front().first).count();
    if (span * 1000 >= windowMs) {
      // With a share of 0.5 and a window of 2000 ms, less than 1 s of CPU time over 2 s is
      // settled. Otherwise the oldest reading goes and the window slides on.
      if ((seen.back().second - seen.front().second) / span < share) return true;
      seen.pop_front();
    }
  }
  return false;
}

}  // namespace bench
