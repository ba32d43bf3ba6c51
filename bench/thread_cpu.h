// The CPU time of a running program from its threads' nanosecond counters
// (/proc/PID/task/*/schedstat), not from clock ticks: sampled every so often,
// a thread that starts inside the span counts whole and one that ends counts
// up to its last sample.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <map>

namespace bench {

class ThreadCpu {
 public:
  explicit ThreadCpu(qint64 pid);  // the span starts here
  void sample();
  double seconds();  // samples, then the CPU time of the span

 private:
  struct Counted {
    std::uint64_t first = 0, last = 0;
  };
  qint64 pid_;
  std::map<long, Counted> threads_;
};

// Lets the bench's loop run for `ms`, sampling `cpu` on the way.
void idleSampling(ThreadCpu& cpu, int ms);

// Waits until a program's start work is over: its CPU time over the last
// `windowMs` is below `share` of one core. False when `boundMs` passed first.
bool waitUntilSettled(qint64 pid, double share, int windowMs, int boundMs);

}  // namespace bench
