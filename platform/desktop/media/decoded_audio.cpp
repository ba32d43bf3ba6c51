/*
 * Builds a small bin, audioconvert into appsink, that passes decoded audio to the shared output.
 * For each sample the sink's callback checks the format, clips the buffer to its segment and feeds
 * it under the feeder current at that moment. The output's answer becomes the flow result that the
 * pipeline upstream sees.
 */
#include "platform/desktop/media/decoded_audio.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>

namespace desktop {

namespace {
// One is allocated for each sink and freed by the notify given with the callbacks. It only borrows
// both pointers.
struct Tap {
  SharedOutput* output;
  const std::atomic<SharedOutput::Feeder>* feeder;
};

GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
  const Tap& tap = *static_cast<Tap*>(data);
  SampleRef sample(gst_app_sink_pull_sample(sink));
  if (!sample) return GST_FLOW_FLUSHING;
  GstCaps* caps = gst_sample_get_caps(sample.get());
  GstBuffer* buffer = gst_sample_get_buffer(sample.get());
  GstAudioInfo info;
  // Clipping counts in whole frames, so a format with no bytes per frame is refused first.
  if (!caps || !buffer || !gst_audio_info_from_caps(&info, caps) || !GST_AUDIO_INFO_BPF(&info))
    return GST_FLOW_NOT_NEGOTIATED;
  // The clip consumes a reference, so it gets an extra one and the sample keeps its own.
  BufferRef clipped(gst_audio_buffer_clip(gst_buffer_ref(buffer),
                                          gst_sample_get_segment(sample.get()),
                                          GST_AUDIO_INFO_RATE(&info), GST_AUDIO_INFO_BPF(&info)));
  if (!clipped) return GST_FLOW_OK;  // wholly outside the segment
  // Loaded anew for each buffer, so a change of feeder takes effect without rebuilding the
  // pipeline.
  SharedOutput::Feeder feeder = tap.feeder->load();
  if (!feeder) return GST_FLOW_FLUSHING;
  switch (tap.output->feed(feeder, clipped.release(), caps)) {  // the output takes it
    case SharedOutput::Fed::Taken:
      return GST_FLOW_OK;
    case SharedOutput::Fed::Dropped:
      return GST_FLOW_FLUSHING;
    case SharedOutput::Fed::Failed:
      break;
  }
  return GST_FLOW_ERROR;
}
}  // namespace

ElementRef makeDecodedAudioSink(SharedOutput& output,
                                const std::atomic<SharedOutput::Feeder>& feeder) {
  ElementRef bin = adoptElement(gst_bin_new(nullptr));
  ElementRef convert = makeElement("audioconvert"), sink = makeElement("appsink");
  if (!bin || !convert || !sink) return nullptr;
  gst_bin_add_many(GST_BIN(bin.get()), convert.get(), sink.get(), nullptr);
  if (!gst_element_link(convert.get(), sink.get())) return nullptr;
  PadRef input(gst_element_get_static_pad(convert.get(), "sink"));
  // The ghost pad exposes the converter's input as the bin's own, so the bin links like a single
  // element.
  if (!gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", input.get()))) return nullptr;

  // Interleaved samples in whatever format and rate the decoder gives: the
  // output converts once, and not at all when the format stays.
  CapsRef caps(gst_caps_from_string("audio/x-raw, layout=(string)interleaved"));
  // Decoding runs ahead of the clock; the output's pushes hold it back.
  g_object_set(sink.get(), "caps", caps.get(), "sync", FALSE, "enable-last-sample", FALSE,
               "max-buffers", 1u, nullptr);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = &onSample;
  // The callbacks structure is copied, so a local will do, but the Tap must live on the heap as
  // long as the sink may call.
  gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, new Tap{&output, &feeder},
                             [](gpointer tap) { delete static_cast<Tap*>(tap); });
  return bin;
}

}  // namespace desktop
