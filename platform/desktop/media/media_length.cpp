#include "platform/desktop/media/media_length.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <sys/stat.h>

#include "platform/desktop/media/asf_length.h"
#include "platform/desktop/media/extensions.h"
#include "platform/desktop/media/gst_setup.h"
#include "platform/desktop/media/midi_length.h"
#include "platform/desktop/media/mp3_length.h"
#include "platform/desktop/media/wav_header.h"

namespace desktop {

namespace {
constexpr GstClockTime kDiscoveryLimit = 5 * GST_SECOND;

std::int64_t discoveredLengthMs(const std::string& path) {
  ensureGstreamer();
  static GstDiscoverer* discoverer = gst_discoverer_new(kDiscoveryLimit, nullptr);
  if (!discoverer) return 0;
  gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
  if (!uri) return 0;
  GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, nullptr);
  g_free(uri);
  if (!info) return 0;
  std::int64_t ms = 0;
  if (gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
    GList* audio = gst_discoverer_info_get_audio_streams(info);
    if (audio) ms = static_cast<std::int64_t>(gst_discoverer_info_get_duration(info) / GST_MSECOND);
    gst_discoverer_stream_info_list_free(audio);
  }
  gst_discoverer_info_unref(info);
  return ms;
}

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::int64_t mediaLengthMs(const std::string& path) {
  MediaKind kind = mediaKindOf(path);
  if (kind == MediaKind::None || !isFile(path)) return 0;
  switch (kind) {
    case MediaKind::Wav: {
      auto layout = readWavLayout(path);
      return layout ? wavLengthMs(*layout) : 0;
    }
    case MediaKind::Midi:
      return midiFileLengthMs(path).value_or(0);
    case MediaKind::Mp3:
      if (auto ms = mp3FileLengthMs(path)) return *ms;
      return discoveredLengthMs(path);
    case MediaKind::Wma:
      if (auto ms = asfFileLengthMs(path)) return *ms;
      return discoveredLengthMs(path);
    case MediaKind::None:
      break;
  }
  return 0;
}

}  // namespace desktop
