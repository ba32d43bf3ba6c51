// The newest records of one kind, at most a fixed number: what a test reads
// after its few steps is there, and a long script runs in flat memory.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace sim {

template <typename T, std::size_t Capacity>
class RecentRecords {
 public:
  void push(T record) {
    if (records_.size() == Capacity) records_.pop_front();
    records_.push_back(std::move(record));
  }
  const T& back() const { return records_.back(); }
  std::vector<T> all() const { return {records_.begin(), records_.end()}; }
  void clear() { records_.clear(); }

 private:
  std::deque<T> records_;
};

}  // namespace sim
