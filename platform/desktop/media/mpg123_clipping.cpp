/*
 * Installs a buffer probe on the decoder's sink pad that rewrites the clipping meta of frames with
 * no samples left to hear. The probe takes the frame size from the pad's current caps and moves
 * the start clip onto the end clip, so the total clipped stays the same. Other buffers pass
 * untouched.
 */
#include "platform/desktop/media/mpg123_clipping.h"

#include <gst/audio/audio.h>

#include "platform/desktop/media/gst_holders.h"

namespace desktop {

namespace {
// Samples in one frame of the stream the pad's caps describe; 0 when unknown.
guint64 samplesPerFrame(GstPad* pad) {
  CapsRef caps(gst_pad_get_current_caps(pad));
  if (!caps) return 0;
  const GstStructure* s = gst_caps_get_structure(caps.get(), 0);
  // A missing field leaves its default: layer 0 ends as unknown, version 1 as the full-size frame.
  int layer = 0, version = 1;
  gst_structure_get_int(s, "layer", &layer);
  gst_structure_get_int(s, "mpegaudioversion", &version);
  switch (layer) {
    case 1:
      return 384;
    case 2:
      return 1152;
    case 3:
      return version == 1 ? 1152 : 576;
    default:
      return 0;
  }
}

GstPadProbeReturn moveWholeFrameClips(GstPad* pad, GstPadProbeInfo* info, gpointer) {
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  GstAudioClippingMeta* clip = gst_buffer_get_audio_clipping_meta(buffer);
  if (!clip || clip->format != GST_FORMAT_DEFAULT || clip->start == 0) return GST_PAD_PROBE_OK;
  guint64 samples = samplesPerFrame(pad);
  // Both clips count together: 300 at the start and 276 at the end leave nothing of 576 samples.
  if (samples == 0 || clip->start + clip->end < samples) return GST_PAD_PROBE_OK;
  // This may return a copy, so the meta is fetched again and the probe is given the new pointer.
  buffer = gst_buffer_make_writable(buffer);
  clip = gst_buffer_get_audio_clipping_meta(buffer);
  clip->end += clip->start;
  clip->start = 0;
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  return GST_PAD_PROBE_OK;
}
}  // namespace

void dropWhollyClippedFrames(GstElement* mpg123Decoder) {
  if (!mpg123Decoder) return;
  PadRef sink(gst_element_get_static_pad(mpg123Decoder, "sink"));
  if (!sink) return;
  gst_pad_add_probe(sink.get(), GST_PAD_PROBE_TYPE_BUFFER, &moveWholeFrameClips, nullptr, nullptr);
}

}  // namespace desktop
