// The one sound output of the process, shared by the devices. A device that
// plays is a feeder: its decoded audio goes into the stream that is open, after
// whatever still sounds there, so one track runs into the next without a gap.
//
// A feeder's end is told while its last sound is still on its way: once its
// decoding has ended and what is left of it to sound is within kToldEarly of
// its end. A feeder that goes after that lets the rest play out; one that goes
// before it takes the whole stream with it at once (a change of track is heard
// now). A stream that has run dry with nobody to feed it closes after a second.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace desktop {

class OutputStream;

// How early a feeder's end is told at most (the player's change of track
// then happens while this much of the old track still sounds).
inline constexpr GstClockTime kToldEarly = 150 * GST_MSECOND;

class SharedOutput {
 public:
  using Feeder = std::uint64_t;  // 0: none
  using Told = std::function<void()>;
  enum class Fed { Taken, Dropped, Failed };

  SharedOutput();
  ~SharedOutput();
  SharedOutput(const SharedOutput&) = delete;
  SharedOutput& operator=(const SharedOutput&) = delete;

  // True when there is a stream or one can be made (the sink exists and starts).
  bool ready();

  // A feeder starts: its audio follows what still sounds, or opens a new
  // stream when the old one has run dry. `told` runs once, with the output's
  // lock held, when the feeder's end is told. 0 when no stream can be made.
  Feeder start(Told told);
  // From the feeder's streaming thread: the next decoded buffer (taken). Waits
  // while earlier feeders decode and while the stream holds its share.
  Fed feed(Feeder feeder, GstBuffer* decoded, GstCaps* caps);
  // The feeder's decoding has reached its end: its end is told soon.
  void finish(Feeder feeder);
  // The feeder's decoding has failed: nothing more comes, and nothing is told.
  void fail(Feeder feeder);
  void pause(Feeder feeder);
  void resume(Feeder feeder);
  // The feeder goes. Before its end was told, its sound stops at once.
  void drop(Feeder feeder);
  // How much of the feeder's sound has been heard; 0 for none.
  GstClockTime heard(Feeder feeder);
  // The level of every stream, now and later: 0 to 1 of what is fed.
  void setVolume(double level);

  // At process end: every stream stops at once.
  void shutDown();
  // Waits until what the stream holds has sounded, then closes it.
  void playOut();

 private:
  struct Feed {
    Feeder id = 0;
    Told told;
    bool ended = false;  // decoded to its end (or failed)
    bool toldEnd = false;
    bool paused = false;
    const OutputStream* fedInto = nullptr;
    GstClockTime startsAt = 0;     // where its sound starts on that stream's timeline
    GstClockTime endsAt = 0;       // where its sound ends on the stream's timeline
    GstClockTime heardBefore = 0;  // in streams that went before
  };
  using Clock = std::chrono::steady_clock;

  std::shared_ptr<OutputStream> makeStream();
  void drained();
  Feed* find(Feeder feeder);
  bool decoding() const;  // some feeder has not reached its end
  bool dry() const;
  void applyPause();
  void tellEnds();
  void watchIdle();
  std::shared_ptr<OutputStream> retireIfIdle();
  void reap();

  std::mutex mutex_;
  std::condition_variable turn_;  // a feeder may feed, or is gone
  std::vector<Feed> feeds_;       // in the order they started
  std::shared_ptr<OutputStream> stream_;
  Feeder last_ = 0;
  double volume_ = 1.0;

  // The reaper's thread tells ends and closes idle streams when they are due.
  std::condition_variable wake_;
  std::optional<Clock::time_point> tellCheck_;
  std::optional<Clock::time_point> idleCheck_;
  GstClockTime idleSeen_ = GST_CLOCK_TIME_NONE;  // the running time at the last look
  bool quitting_ = false;
  std::thread reaper_;
};

}  // namespace desktop
