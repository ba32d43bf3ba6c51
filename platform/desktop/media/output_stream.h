// One stream to the sound output: decoded audio in, through conversion to what
// the sink takes, out to the sink of SONVEL_AUDIO_SINK or the desktop's own.
// Buffers are laid end to end on one timeline, whichever track they came from.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/desktop/media/gst_holders.h"

namespace desktop {

class OutputStream {
 public:
  // Null when no sink can be made or it refuses to start. Shared: a push that
  // waits keeps the stream alive while another thread stops it. `drained`
  // runs on the stream's thread each time the sink has taken all it was given.
  static std::shared_ptr<OutputStream> make(std::function<void()> drained);
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // The buffer as the next stretch of the timeline (it takes the buffer). Not
  // thread-safe: the owner stamps under its own lock, in the order it pushes.
  GstBuffer* stamp(GstBuffer* buffer, GstCaps* caps);
  // The end of what has been stamped: where the next buffer will start.
  GstClockTime end() const { return end_; }

  // Hands a stamped buffer on; waits while the stream holds its full share of
  // decoded audio. False once the stream has stopped or failed.
  bool push(GstBuffer* stamped, GstCaps* caps);

  void play();
  void pause();
  // 0 to 1 of what is stamped, from the next sound on.
  void setVolume(double level);
  bool paused() const { return paused_; }
  bool failed() const;
  // The running time now; none before the first sound or while paused. A
  // buffer stamped before it comes too late to be heard in full.
  GstClockTime runningTime() const;
  // How far the sink has played the timeline.
  GstClockTime position() const;

  // Lets everything stamped sound to its end, or gives up at `limit`.
  void endAndWait(std::chrono::milliseconds limit);
  // Ends at once: what the stream holds is dropped and waiting pushes return.
  // The pipeline itself goes with the last holder of the stream.
  void stop();

 private:
  OutputStream() = default;
  void holdFormatFor(GstCaps* next);
  static GstBusSyncReply onBus(GstBus*, GstMessage* message, gpointer self);

  std::function<void()> drained_;
  OwnedPipeline pipeline_;
  GstElement* source_ = nullptr;  // owned by the pipeline
  GstElement* hold_ = nullptr;    // the format the sink keeps across a join
  GstElement* volume_ = nullptr;  // owned by the pipeline

  // The timeline, changed only by stamp().
  CapsRef caps_;
  int rate_ = 0;
  int frameBytes_ = 0;
  GstClockTime formatStart_ = 0;  // where the current format began
  guint64 formatFrames_ = 0;
  GstClockTime end_ = 0;
  bool paused_ = false;

  mutable std::mutex mutex_;  // what the bus tells, from the streaming threads
  std::condition_variable told_;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace desktop
