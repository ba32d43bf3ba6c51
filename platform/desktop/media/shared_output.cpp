#include "platform/desktop/media/shared_output.h"

#include <algorithm>

#include "platform/desktop/media/output_stream.h"

namespace desktop {

namespace {
// A track that starts this close to the end of what sounds would come late:
// its first buffer needs about this long to reach the sink.
constexpr GstClockTime kJoinMargin = 10 * GST_MSECOND;
// How long a stream that has run dry stays open for a track to follow.
constexpr std::chrono::milliseconds kIdleGrace{1000};
// playOut() waits for the sound to end at most this long past its own length.
constexpr std::chrono::milliseconds kPlayOutSlack{5000};

std::chrono::nanoseconds nanoseconds(GstClockTime t) {
  return std::chrono::nanoseconds(static_cast<std::int64_t>(t));
}

void earliest(std::optional<std::chrono::steady_clock::time_point>& check,
              std::chrono::steady_clock::time_point at) {
  if (!check || at < *check) check = at;
}
}  // namespace

SharedOutput::SharedOutput() : reaper_([this] { reap(); }) {}

SharedOutput::~SharedOutput() {
  shutDown();
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  wake_.notify_all();
  reaper_.join();
}

std::shared_ptr<OutputStream> SharedOutput::makeStream() {
  std::shared_ptr<OutputStream> stream = OutputStream::make([this] { drained(); });
  if (stream) stream->setVolume(volume_);
  return stream;
}

// The sink has all the stream was given: an end due now is told at once
// (a sink that runs ahead of the clock, as a recording does, is done).
void SharedOutput::drained() {
  std::lock_guard lock(mutex_);
  if (std::any_of(feeds_.begin(), feeds_.end(),
                  [](const Feed& f) { return f.ended && !f.toldEnd; }))
    tellEnds();
}

SharedOutput::Feed* SharedOutput::find(Feeder feeder) {
  auto it = std::find_if(feeds_.begin(), feeds_.end(),
                         [feeder](const Feed& f) { return f.id == feeder; });
  return it == feeds_.end() ? nullptr : &*it;
}

bool SharedOutput::decoding() const {
  return std::any_of(feeds_.begin(), feeds_.end(), [](const Feed& f) { return !f.ended; });
}

// Nothing of the stream sounds any more: a new track would start after silence.
bool SharedOutput::dry() const {
  if (!stream_ || stream_->paused()) return false;
  GstClockTime now = stream_->runningTime();
  if (!GST_CLOCK_TIME_IS_VALID(now)) return false;  // not started: nothing has sounded yet
  return now + kJoinMargin >= stream_->end();
}

// The stream stands still while one of its feeders is paused.
void SharedOutput::applyPause() {
  if (!stream_) return;
  bool wanted = std::any_of(feeds_.begin(), feeds_.end(), [](const Feed& f) { return f.paused; });
  if (wanted && !stream_->paused()) stream_->pause();
  if (!wanted && stream_->paused()) stream_->play();
}

// Tells the ends that are due; the others are looked at again when they will be.
void SharedOutput::tellEnds() {
  tellCheck_.reset();
  const bool sounding = stream_ && !stream_->paused();
  const GstClockTime at = sounding ? stream_->position() : 0;
  for (Feed& f : feeds_) {
    if (!f.ended || f.toldEnd) continue;
    GstClockTime left = 0;  // a feeder whose stream is gone has nothing left to sound
    if (stream_ && f.fedInto == stream_.get()) {
      if (!sounding) continue;  // paused: told once it sounds again
      if (f.endsAt > at) left = f.endsAt - at;
    }
    if (left > kToldEarly) {
      earliest(tellCheck_, Clock::now() + nanoseconds(left - kToldEarly));
      continue;
    }
    f.toldEnd = true;
    if (f.told) f.told();
  }
  if (tellCheck_) wake_.notify_all();
}

bool SharedOutput::ready() {
  std::shared_ptr<OutputStream> failed;
  bool ready;
  {
    std::lock_guard lock(mutex_);
    if (stream_ && stream_->failed() && !decoding()) failed = std::move(stream_);
    if (!stream_) {
      stream_ = makeStream();
      idleSeen_ = GST_CLOCK_TIME_NONE;
      watchIdle();
    }
    ready = stream_ != nullptr;
  }
  if (failed) failed->stop();
  return ready;
}

SharedOutput::Feeder SharedOutput::start(Told told) {
  std::shared_ptr<OutputStream> retired;
  Feeder id = 0;
  {
    std::lock_guard lock(mutex_);
    if (stream_ && (stream_->failed() || (!decoding() && dry()))) retired = std::move(stream_);
    if (!stream_) stream_ = makeStream();
    if (stream_) {
      id = ++last_;
      feeds_.push_back({id, std::move(told)});
      applyPause();
      idleCheck_.reset();
      idleSeen_ = GST_CLOCK_TIME_NONE;
    }
  }
  if (retired) retired->stop();
  return id;
}

SharedOutput::Fed SharedOutput::feed(Feeder feeder, GstBuffer* decoded, GstCaps* caps) {
  BufferRef buffer(decoded);
  std::unique_lock lock(mutex_);
  // Feeders sound one after another, in the order they started.
  turn_.wait(lock, [&] {
    auto first = std::find_if(feeds_.begin(), feeds_.end(), [](const Feed& f) { return !f.ended; });
    return !find(feeder) || (first != feeds_.end() && first->id == feeder);
  });
  Feed* f = find(feeder);
  if (!f) return Fed::Dropped;
  std::shared_ptr<OutputStream> stream = stream_;
  if (!stream || stream->failed()) return Fed::Failed;
  if (f->fedInto != stream.get()) {
    if (f->fedInto) f->heardBefore += f->endsAt - f->startsAt;
    f->fedInto = stream.get();
    f->startsAt = f->endsAt = stream->end();
  }
  GstBuffer* stamped = stream->stamp(buffer.release(), caps);
  f->endsAt = stream->end();
  lock.unlock();
  if (stream->push(stamped, caps)) return Fed::Taken;
  return stream->failed() ? Fed::Failed : Fed::Dropped;
}

void SharedOutput::finish(Feeder feeder) {
  {
    std::lock_guard lock(mutex_);
    if (Feed* f = find(feeder)) f->ended = true;
    tellEnds();
    watchIdle();
  }
  turn_.notify_all();
}

void SharedOutput::fail(Feeder feeder) {
  {
    std::lock_guard lock(mutex_);
    if (Feed* f = find(feeder)) f->ended = f->toldEnd = true;
    watchIdle();
  }
  turn_.notify_all();
}

void SharedOutput::pause(Feeder feeder) {
  std::lock_guard lock(mutex_);
  if (Feed* f = find(feeder)) f->paused = true;
  applyPause();
}

void SharedOutput::resume(Feeder feeder) {
  std::lock_guard lock(mutex_);
  if (Feed* f = find(feeder)) f->paused = false;
  applyPause();
  tellEnds();
  watchIdle();
}

void SharedOutput::drop(Feeder feeder) {
  std::shared_ptr<OutputStream> cut;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(feeds_.begin(), feeds_.end(),
                           [feeder](const Feed& f) { return f.id == feeder; });
    if (it == feeds_.end()) return;
    if (!it->toldEnd && stream_ && it->fedInto == stream_.get()) cut = std::move(stream_);
    feeds_.erase(it);
    applyPause();
    tellEnds();
    watchIdle();
  }
  turn_.notify_all();
  if (cut) cut->stop();
}

GstClockTime SharedOutput::heard(Feeder feeder) {
  std::lock_guard lock(mutex_);
  const Feed* f = find(feeder);
  if (!f || !f->fedInto) return 0;
  GstClockTime inStream = f->endsAt - f->startsAt;  // a stream that has gone sounded it all
  if (stream_ && f->fedInto == stream_.get()) {
    const GstClockTime at = std::clamp(stream_->position(), f->startsAt, f->endsAt);
    inStream = at - f->startsAt;
  }
  return f->heardBefore + inStream;
}

void SharedOutput::setVolume(double level) {
  std::lock_guard lock(mutex_);
  volume_ = level;
  if (stream_) stream_->setVolume(level);
}

void SharedOutput::shutDown() {
  std::shared_ptr<OutputStream> cut;
  {
    std::lock_guard lock(mutex_);
    cut = std::move(stream_);
    feeds_.clear();
    tellCheck_.reset();
    idleCheck_.reset();
  }
  turn_.notify_all();
  if (cut) cut->stop();
}

void SharedOutput::playOut() {
  std::shared_ptr<OutputStream> s;
  {
    std::lock_guard lock(mutex_);
    s = std::move(stream_);
    idleCheck_.reset();
    tellEnds();
  }
  if (!s) return;
  auto length = std::chrono::duration_cast<std::chrono::milliseconds>(nanoseconds(s->end()));
  if (s->paused()) s->play();
  s->endAndWait(length + kPlayOutSlack);
  s->stop();
}

// With no feeder decoding, the stream is looked at again once what it holds
// should have sounded, and closed if it has run dry by then.
void SharedOutput::watchIdle() {
  idleCheck_.reset();
  if (!stream_ || decoding() || stream_->paused()) return;
  GstClockTime now = stream_->runningTime(), end = stream_->end();
  GstClockTime left = GST_CLOCK_TIME_IS_VALID(now) && end > now ? end - now : 0;
  idleCheck_ = Clock::now() + nanoseconds(left) + kIdleGrace;
  wake_.notify_all();
}

std::shared_ptr<OutputStream> SharedOutput::retireIfIdle() {
  if (!stream_ || decoding() || stream_->paused()) return nullptr;
  GstClockTime now = stream_->runningTime();
  // Still sounding, the clock slower than the wall: once more, while it moves
  // (a sink's clock may stand still once it has nothing left to play).
  bool moving =
      GST_CLOCK_TIME_IS_VALID(now) && (!GST_CLOCK_TIME_IS_VALID(idleSeen_) || now > idleSeen_);
  if (moving && now < stream_->end()) {
    idleSeen_ = now;
    watchIdle();
    return nullptr;
  }
  idleSeen_ = GST_CLOCK_TIME_NONE;
  std::shared_ptr<OutputStream> idle = std::move(stream_);
  tellEnds();  // ends not told by now go with the stream
  return idle;
}

void SharedOutput::reap() {
  std::unique_lock lock(mutex_);
  while (!quitting_) {
    std::optional<Clock::time_point> due = tellCheck_;
    if (idleCheck_) earliest(due, *idleCheck_);
    if (!due) {
      wake_.wait(lock);
      continue;
    }
    if (wake_.wait_until(lock, *due) != std::cv_status::timeout) continue;
    const Clock::time_point now = Clock::now();
    if (tellCheck_ && *tellCheck_ <= now) tellEnds();
    if (idleCheck_ && *idleCheck_ <= now) {
      idleCheck_.reset();
      if (std::shared_ptr<OutputStream> idle = retireIfIdle()) {
        lock.unlock();
        idle->stop();
        idle.reset();
        lock.lock();
      }
    }
  }
}

}  // namespace desktop
