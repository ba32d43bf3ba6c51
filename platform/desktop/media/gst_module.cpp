// The entry of the GStreamer module: its devices and its length discovery.
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include "platform/desktop/media/gst_holders.h"
#include "platform/desktop/media/gst_setup.h"
#include "platform/desktop/media/mci_devices.h"
#include "platform/desktop/media/media_module.h"

namespace desktop {

namespace {
constexpr GstClockTime kDiscoveryLimit = 5 * GST_SECOND;

std::unique_ptr<MediaDevices> makeDevices(MediaPoster post) {
  return std::make_unique<MciDevices>(std::move(post));
}

std::int64_t discoveredLengthMs(const std::string& path) {
  ensureGstreamer();
  static GstDiscoverer* discoverer = gst_discoverer_new(kDiscoveryLimit, nullptr);
  if (!discoverer) return 0;
  TextRef uri(gst_filename_to_uri(path.c_str(), nullptr));
  if (!uri) return 0;
  GObjectRef<GstDiscovererInfo> info(gst_discoverer_discover_uri(discoverer, uri.get(), nullptr));
  if (!info || gst_discoverer_info_get_result(info.get()) != GST_DISCOVERER_OK) return 0;
  GList* audio = gst_discoverer_info_get_audio_streams(info.get());
  if (!audio) return 0;
  gst_discoverer_stream_info_list_free(audio);
  return static_cast<std::int64_t>(gst_discoverer_info_get_duration(info.get()) / GST_MSECOND);
}

// The elements a played file and its output are made of; the sink the
// desktop's default output most often turns out to be.
constexpr const char* kPlayedElements[] = {
    "filesrc",       "mpegaudioparse", "mpg123audiodec", "appsrc",  "appsink",       "audioconvert",
    "audioresample", "volume",         "capsfilter",     "playbin", "autoaudiosink", "pulsesink"};

void prepare() {
  ensureGstreamer();
  for (const char* name : kPlayedElements) {
    ObjectRef<GstElementFactory> factory(gst_element_factory_find(name));
    if (!factory) continue;
    ObjectRef<GstPluginFeature> loaded(gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory.get())));
  }
}

const MediaModule kModule{&makeDevices, &discoveredLengthMs, &readTrackTags, &prepare};
}  // namespace

}  // namespace desktop

extern "C" __attribute__((visibility("default"))) const desktop::MediaModule*
sonvel_media_module() {
  return &desktop::kModule;
}
