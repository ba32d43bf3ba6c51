// The one sound output of the process, shared by the devices. A device that
// plays is a feeder: its decoded audio goes into the stream that is open, after
// whatever still sounds there, so one track runs into the next without a gap.
//
// A feeder's end is the end of its decoding: its last buffers still sound for a
// while (under 200 ms, the stream's share plus the sink's buffer). A feeder
// that leaves after its end lets them play out; one dropped before its end
// takes the whole stream with it at once (a change of track is heard now). A
// stream that has run dry with nobody to feed it is closed after a second.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace desktop {

class OutputStream;

class SharedOutput {
 public:
  using Feeder = std::uint64_t;  // 0: none
  enum class Fed { Taken, Dropped, Failed };

  SharedOutput();
  ~SharedOutput();
  SharedOutput(const SharedOutput&) = delete;
  SharedOutput& operator=(const SharedOutput&) = delete;

  // True when there is a stream or one can be made (the sink exists and starts).
  bool ready();

  // A feeder starts: its audio follows what still sounds, or opens a new
  // stream when the old one has run dry. 0 when no stream can be made.
  Feeder start();
  // From the feeder's streaming thread: the next decoded buffer (taken). Waits
  // while earlier feeders decode and while the stream holds its share.
  Fed feed(Feeder feeder, GstBuffer* decoded, GstCaps* caps);
  // The feeder's decoding has reached its end.
  void finish(Feeder feeder);
  void pause(Feeder feeder);
  void resume(Feeder feeder);
  // The feeder goes. Before its end, what it has fed stops sounding at once.
  void drop(Feeder feeder);

  // At process end: every stream stops at once.
  void shutDown();
  // Waits until what the stream holds has sounded, then closes it.
  void playOut();

 private:
  struct Feed {
    Feeder id = 0;
    bool ended = false;
    bool paused = false;
    const OutputStream* fedInto = nullptr;
  };
  using Clock = std::chrono::steady_clock;

  Feed* find(Feeder feeder);
  bool decoding() const;  // some feeder has not reached its end
  bool dry() const;
  void applyPause();
  void watchIdle();
  std::shared_ptr<OutputStream> retireIfIdle();
  void reap();

  std::mutex mutex_;
  std::condition_variable turn_;  // a feeder may feed, or is gone
  std::vector<Feed> feeds_;       // in the order they started
  std::shared_ptr<OutputStream> stream_;
  Feeder last_ = 0;

  std::condition_variable idleChanged_;
  std::optional<Clock::time_point> idleCheck_;
  GstClockTime idleSeen_ = GST_CLOCK_TIME_NONE;  // the running time at the last look
  bool quitting_ = false;
  std::thread reaper_;
};

}  // namespace desktop
