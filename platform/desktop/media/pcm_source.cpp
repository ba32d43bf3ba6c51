/*
 * Plays the samples of a WAV file through an appsrc that asks for data as it needs it. Opening
 * describes the format in caps, sets the duration and registers two callbacks. One reads the next
 * block at the current frame, stamps it with its time and pushes it; the other moves that frame on
 * a seek. The frame counter is all they share, since each read finds its file offset from it.
 */
#include "platform/desktop/media/pcm_source.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <cstdio>

#include "platform/desktop/media/gst_holders.h"

namespace desktop {

namespace {
constexpr std::uint64_t kFramesPerBuffer = 4096;

const char* formatName(WavLayout::Sample s) {
  switch (s) {
    case WavLayout::Sample::Unsigned8:
      return "U8";
    case WavLayout::Sample::Signed16:
      return "S16LE";
    case WavLayout::Sample::Signed24:
      return "S24LE";
    case WavLayout::Sample::Signed32:
      return "S32LE";
    case WavLayout::Sample::Float32:
      return "F32LE";
    case WavLayout::Sample::Float64:
      return "F64LE";
    case WavLayout::Sample::Other:
      break;
  }
  return nullptr;
}
}  // namespace

// Null for a sample format without a name here, a file that cannot be opened or a missing appsrc.
// The layout's rate and blockAlign must not be zero, as both are divisors. The callbacks keep a
// bare pointer to the object, so it must outlive the streaming.
std::unique_ptr<PcmSource> PcmSource::open(const std::string& path, const WavLayout& layout) {
  const char* format = formatName(layout.sample);
  if (!format) return nullptr;
  std::unique_ptr<PcmSource> s(new PcmSource());
  s->file_ = std::fopen(path.c_str(), "rb");
  if (!s->file_) return nullptr;
  s->layout_ = layout;
  s->appsrc_ = gst_element_factory_make("appsrc", nullptr);
  if (!s->appsrc_) return nullptr;
  CapsRef caps(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, format, "layout",
                                   G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT,
                                   static_cast<int>(layout.rate), "channels", G_TYPE_INT,
                                   static_cast<int>(layout.channels), nullptr));
  if (layout.channels > 2) {
    // Raw audio caps with more than two channels need a mask; a header without one gets
    // GStreamer's fallback for that channel count.
    guint64 mask = layout.channelMask ? layout.channelMask
                                      : gst_audio_channel_get_fallback_mask(layout.channels);
    gst_caps_set_simple(caps.get(), "channel-mask", GST_TYPE_BITMASK, mask, nullptr);
  }
  // With the time format, seek offsets arrive in nanoseconds, which seekData relies on; the
  // seekable type is what makes appsrc ask for seeks.
  g_object_set(s->appsrc_, "caps", caps.get(), "format", GST_FORMAT_TIME, "stream-type",
               GST_APP_STREAM_TYPE_SEEKABLE, nullptr);
  // Whole frames only: 1001 bytes at 4 a frame count as 250.
  std::uint64_t frames = layout.dataSize / layout.blockAlign;
  gst_app_src_set_duration(GST_APP_SRC(s->appsrc_),
                           gst_util_uint64_scale(frames, GST_SECOND, layout.rate));
  GstAppSrcCallbacks callbacks{};
  callbacks.need_data = [](GstAppSrc* src, guint length, gpointer self) {
    needData(GST_ELEMENT(src), length, self);
  };
  callbacks.seek_data = [](GstAppSrc* src, guint64 offset, gpointer self) -> gboolean {
    return seekData(GST_ELEMENT(src), offset, self);
  };
  gst_app_src_set_callbacks(GST_APP_SRC(s->appsrc_), &callbacks, s.get(), nullptr);
  return s;
}

PcmSource::~PcmSource() {
  if (file_) std::fclose(file_);
}

// Runs on the streaming thread; only this thread reads the file after open.
void PcmSource::needData(GstElement* src, unsigned, void* self) {
  auto* s = static_cast<PcmSource*>(self);
  const WavLayout& l = s->layout_;
  std::uint64_t total = l.dataSize / l.blockAlign;
  if (s->frame_ >= total) {
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    return;
  }
  // The last buffer is shorter: 10000 frames go out as 4096, 4096 and 1808.
  std::uint64_t frames = std::min(kFramesPerBuffer, total - s->frame_);
  std::size_t bytes = static_cast<std::size_t>(frames * l.blockAlign);
  BufferRef buffer(gst_buffer_new_allocate(nullptr, bytes, nullptr));
  GstMapInfo map;
  gst_buffer_map(buffer.get(), &map, GST_MAP_WRITE);
  // Stays 0 when the seek fails, which ends the stream below.
  std::size_t got = 0;
  if (std::fseek(s->file_, static_cast<long>(l.dataOffset + s->frame_ * l.blockAlign), SEEK_SET) ==
      0)
    got = std::fread(map.data, 1, bytes, s->file_);
  gst_buffer_unmap(buffer.get(), &map);
  // A file shorter than its header says gives fewer bytes; the buffer shrinks to the whole frames
  // read.
  frames = got / l.blockAlign;
  if (frames == 0) {
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    return;
  }
  gst_buffer_set_size(buffer.get(), static_cast<gssize>(frames * l.blockAlign));
  // Computed from the frame index, not by adding up durations, so rounding does not build up.
  GST_BUFFER_PTS(buffer.get()) = gst_util_uint64_scale(s->frame_, GST_SECOND, l.rate);
  GST_BUFFER_DURATION(buffer.get()) = gst_util_uint64_scale(frames, GST_SECOND, l.rate);
  s->frame_ += frames;
  gst_app_src_push_buffer(GST_APP_SRC(src), buffer.release());  // the source takes it
}

int PcmSource::seekData(GstElement*, unsigned long long offset, void* self) {
  auto* s = static_cast<PcmSource*>(self);
  // Rounds down to a whole frame: half a second at 44100 Hz is frame 22050. The file itself is
  // moved by the next needData.
  s->frame_ = gst_util_uint64_scale(offset, s->layout_.rate, GST_SECOND);
  return TRUE;
}

}  // namespace desktop
