#include "platform/desktop/media/output_stream.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>

#include "platform/desktop/media/gst_setup.h"

namespace desktop {

namespace {
// Decoded audio the stream takes before a push waits: a buffer or two of the
// decoders' on top of the sink's own.
constexpr GstClockTime kQueued = 250 * GST_MSECOND;
// Fewer wake-ups while playing: a deeper sink buffer than the defaults (200 ms
// in 10 ms periods). A pause still answers at once, and a change of track
// stops the stream, so what it holds is never heard late.
constexpr gint64 kSinkBufferUs = 400000;
constexpr gint64 kSinkPeriodUs = 40000;

void tuneSink(GstElement* element) {
  GObjectClass* cls = G_OBJECT_GET_CLASS(element);
  if (g_object_class_find_property(cls, "buffer-time") &&
      g_object_class_find_property(cls, "latency-time"))
    g_object_set(element, "buffer-time", kSinkBufferUs, "latency-time", kSinkPeriodUs, nullptr);
}

// True when the sink's format carries `next` without loss that matters: as
// many channels or more (its rate and sample width are converted to).
bool carries(GstCaps* current, GstCaps* next) {
  GstAudioInfo have, want;
  if (!gst_audio_info_from_caps(&have, current) || !gst_audio_info_from_caps(&want, next))
    return false;
  return GST_AUDIO_INFO_CHANNELS(&want) <= GST_AUDIO_INFO_CHANNELS(&have);
}
}  // namespace

std::shared_ptr<OutputStream> OutputStream::make(std::function<void()> drained) {
  ensureGstreamer();
  ElementRef sink = adoptElement(makeAudioSink());
  // The volume is ours, in our own stream: the sound server's stream volume
  // could move the device's (flat volumes), and with it other programs' sound.
  ElementRef source = makeElement("appsrc"), convert = makeElement("audioconvert"),
             level = makeElement("volume"), resample = makeElement("audioresample"),
             hold = makeElement("capsfilter");
  ElementRef pipeline = adoptElement(gst_pipeline_new(nullptr));
  if (!sink || !source || !convert || !level || !resample || !hold || !pipeline) return nullptr;
  gst_bin_add_many(GST_BIN(pipeline.get()), source.get(), convert.get(), level.get(),
                   resample.get(), hold.get(), sink.get(), nullptr);
  // The bin holds its own references now; these go with the holders.
  if (!gst_element_link_many(source.get(), convert.get(), level.get(), resample.get(), hold.get(),
                             sink.get(), nullptr))
    return nullptr;
  g_object_set(source.get(), "format", GST_FORMAT_TIME, "stream-type", GST_APP_STREAM_TYPE_STREAM,
               "block", TRUE, "max-bytes", static_cast<guint64>(0), "max-time", kQueued,
               "emit-signals", FALSE, nullptr);
  setUpEveryElement(pipeline.get(), &tuneSink);

  std::shared_ptr<OutputStream> s(new OutputStream());
  s->drained_ = std::move(drained);
  GstAppSrcCallbacks callbacks{};
  callbacks.need_data = [](GstAppSrc*, guint, gpointer self) {
    static_cast<OutputStream*>(self)->drained_();
  };
  gst_app_src_set_callbacks(GST_APP_SRC(source.get()), &callbacks, s.get(), nullptr);
  s->source_ = source.get();
  s->hold_ = hold.get();
  s->volume_ = level.get();
  s->pipeline_.adopt(std::move(pipeline));
  s->pipeline_.handleBus(&OutputStream::onBus, s.get());
  if (gst_element_set_state(s->pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    return nullptr;
  return s;
}

OutputStream::~OutputStream() = default;

GstBuffer* OutputStream::stamp(GstBuffer* buffer, GstCaps* caps) {
  if (!caps_ || (caps_.get() != caps && !gst_caps_is_equal(caps_.get(), caps))) {
    GstAudioInfo info;
    gst_audio_info_from_caps(&info, caps);
    if (caps_) holdFormatFor(caps);
    caps_.reset(gst_caps_ref(caps));
    rate_ = GST_AUDIO_INFO_RATE(&info);
    frameBytes_ = GST_AUDIO_INFO_BPF(&info);
    formatStart_ = end_;
    formatFrames_ = 0;
  }
  buffer = gst_buffer_make_writable(buffer);
  const guint64 frames = frameBytes_ ? gst_buffer_get_size(buffer) / frameBytes_ : 0;
  GST_BUFFER_PTS(buffer) = end_;
  GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
  formatFrames_ += frames;
  end_ = formatStart_ + gst_util_uint64_scale_int(formatFrames_, GST_SECOND, rate_);
  GST_BUFFER_DURATION(buffer) = end_ - GST_BUFFER_PTS(buffer);
  GST_BUFFER_OFFSET(buffer) = GST_BUFFER_OFFSET_NONE;
  GST_BUFFER_OFFSET_END(buffer) = GST_BUFFER_OFFSET_NONE;
  // One stream: a track that follows another goes on where it ended.
  if (GST_BUFFER_PTS(buffer) > 0) GST_BUFFER_FLAG_UNSET(buffer, GST_BUFFER_FLAG_DISCONT);
  return buffer;
}

// A track of another format joins the stream: the sink keeps its format, and
// the new track is converted to it, so the join stays seamless (a new sink
// format costs a new stream, 100 ms of silence). Only a track with more
// channels than the sink has gets the sink to take its format.
void OutputStream::holdFormatFor(GstCaps* next) {
  PadRef pad(gst_element_get_static_pad(hold_, "src"));
  CapsRef current(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
  if (current && carries(current.get(), next)) {
    g_object_set(hold_, "caps", current.get(), nullptr);
  } else {
    g_object_set(hold_, "caps", nullptr, nullptr);
  }
}

bool OutputStream::push(GstBuffer* stamped, GstCaps* caps) {
  const BufferRef buffer(stamped);  // the sample holds its own reference
  SampleRef sample(gst_sample_new(stamped, caps, nullptr, nullptr));
  return gst_app_src_push_sample(GST_APP_SRC(source_), sample.get()) == GST_FLOW_OK;
}

void OutputStream::play() {
  paused_ = false;
  gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
}

void OutputStream::setVolume(double level) { g_object_set(volume_, "volume", level, nullptr); }

void OutputStream::pause() {
  paused_ = true;
  gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
}

bool OutputStream::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

GstClockTime OutputStream::runningTime() const {
  if (paused_) return GST_CLOCK_TIME_NONE;
  GstState state = GST_STATE_NULL;
  gst_element_get_state(pipeline_.get(), &state, nullptr, 0);
  // Before the sink has its first buffer the base time is not set yet.
  if (state != GST_STATE_PLAYING) return GST_CLOCK_TIME_NONE;
  return gst_element_get_current_running_time(pipeline_.get());
}

GstClockTime OutputStream::position() const {
  gint64 at = 0;
  if (gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &at) && at >= 0)
    return static_cast<GstClockTime>(at);
  // A sink that writes bytes (a recording) knows no time: what it has taken
  // from the stream is all it has played.
  guint64 queued = 0;
  g_object_get(source_, "current-level-time", &queued, nullptr);
  return end_ > queued ? end_ - queued : 0;
}

void OutputStream::endAndWait(std::chrono::milliseconds limit) {
  gst_app_src_end_of_stream(GST_APP_SRC(source_));
  std::unique_lock lock(mutex_);
  told_.wait_for(lock, limit, [this] { return ended_ || failed_; });
}

void OutputStream::stop() { gst_element_set_state(pipeline_.get(), GST_STATE_NULL); }

GstBusSyncReply OutputStream::onBus(GstBus*, GstMessage* message, gpointer self) {
  const MessageRef dropped(message);
  auto* s = static_cast<OutputStream*>(self);
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
    std::lock_guard lock(s->mutex_);
    (type == GST_MESSAGE_EOS ? s->ended_ : s->failed_) = true;
    s->told_.notify_all();
  }
  return GST_BUS_DROP;
}

}  // namespace desktop
