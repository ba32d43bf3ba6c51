#include "platform/desktop/media/mci_devices.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/gstaudiodecoder.h>
#include <gst/gst.h>
#include <sys/stat.h>

#include <mutex>
#include <optional>

#include "platform/constants.h"
#include "platform/desktop/media/extensions.h"
#include "platform/desktop/media/file_bytes.h"
#include "platform/desktop/media/gst_setup.h"
#include "platform/desktop/media/midi_length.h"
#include "platform/desktop/media/mp3_length.h"
#include "platform/desktop/media/pcm_source.h"
#include "platform/desktop/media/wav_header.h"

namespace desktop {

namespace {
constexpr std::uint32_t kFrom = 0x0004;
constexpr std::uint32_t kSeekToStart = 0x0100;
constexpr std::uint32_t kSeekToEnd = 0x0200;
constexpr std::uint32_t kTo = 0x0008;
constexpr GstClockTime kPrerollLimit = 15 * GST_SECOND;
constexpr int kPlaybinAudioOnly = 0x00000002;
constexpr double kMidiGain = 0.8;  // fluidsynth's own 0.2 is barely audible

bool hasElement(const char* name) {
  GstElementFactory* factory = gst_element_factory_find(name);
  if (factory) gst_object_unref(factory);
  return factory != nullptr;
}

bool mp3Frames(const std::string& path) { return mp3FileLengthMs(path).value_or(0) > 0; }

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void setUpSynthesizer(GstElement* fluid) {
  static const std::string font = findSoundFont();
  if (!font.empty()) g_object_set(fluid, "soundfont", font.c_str(), nullptr);
  g_object_set(fluid, "synth-gain", kMidiGain, nullptr);
}

void setUpElement(GstElement*, GstElement* element, gpointer) {
  GstElementFactory* factory = gst_element_get_factory(element);
  if (!factory) return;
  const gchar* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
  if (g_strcmp0(name, "fluiddec") == 0) setUpSynthesizer(element);
}

// Fewer wake-ups while playing: a deeper output buffer than the defaults
// (200 ms in 10 ms periods), still short enough for pause to answer at once.
// Decoders hand on a quarter second at a time instead of one frame: a frame
// per buffer (38 a second for MP3) costs more in clock waits and thread
// switches than the decoding itself.
constexpr gint64 kDecodedChunkNs = 250000000;

void setUpOutput(GstBin*, GstElement* element, gpointer) {
  if (GST_IS_AUDIO_DECODER(element)) g_object_set(element, "min-latency", kDecodedChunkNs, nullptr);
  GObjectClass* cls = G_OBJECT_GET_CLASS(element);
  if (g_object_class_find_property(cls, "buffer-time") &&
      g_object_class_find_property(cls, "latency-time"))
    g_object_set(element, "buffer-time", static_cast<gint64>(400000), "latency-time",
                 static_cast<gint64>(40000), nullptr);
}

// The elements already in the pipeline; those added later come through
// deep-element-added.
void setUpOutputs(GstElement* pipeline) {
  GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
  gst_iterator_foreach(
      it,
      [](const GValue* item, gpointer) {
        setUpOutput(nullptr, GST_ELEMENT(g_value_get_object(item)), nullptr);
      },
      nullptr);
  gst_iterator_free(it);
}

GstElement* fileSource(const std::string& path) {
  GstElement* src = gst_element_factory_make("filesrc", nullptr);
  if (src) g_object_set(src, "location", path.c_str(), nullptr);
  return src;
}

// The whole (re-timed) file in one buffer: MIDI files are small.
GstElement* midiSource(const std::vector<std::uint8_t>& smf) {
  GstElement* src = gst_element_factory_make("appsrc", nullptr);
  if (!src) return nullptr;
  GstCaps* caps = gst_caps_new_empty_simple("audio/midi");
  g_object_set(src, "caps", caps, "format", GST_FORMAT_BYTES, nullptr);
  gst_caps_unref(caps);
  gst_app_src_push_buffer(GST_APP_SRC(src), gst_buffer_new_memdup(smf.data(), smf.size()));
  gst_app_src_end_of_stream(GST_APP_SRC(src));
  return src;
}

// Links a chain into a new pipeline; the pipeline owns the elements.
GstElement* pipelineOf(std::initializer_list<GstElement*> chain) {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  bool ok = true;
  GstElement* previous = nullptr;
  for (GstElement* e : chain) {
    if (!e) {
      ok = false;
      continue;
    }
    gst_bin_add(GST_BIN(pipeline), e);
    if (previous && !gst_element_link(previous, e)) ok = false;
    previous = e;
  }
  if (!ok) {
    gst_object_unref(pipeline);
    return nullptr;
  }
  return pipeline;
}
}  // namespace

struct MciDevices::Device {
  platform::DeviceId id = 0;
  GstElement* pipeline = nullptr;
  std::unique_ptr<PcmSource> pcm;
  Poster post;
  std::mutex mutex;  // the fields below are shared with the streaming threads
  platform::Window notifyWindow;
  bool notifyPending = false;
  bool ended = false;
  bool failed = false;

  void notify(std::uint32_t code) {  // with the mutex held
    if (!notifyPending) return;
    notifyPending = false;
    post({notifyWindow, platform::MM_MCINOTIFY, code, static_cast<platform::LParam>(id)});
  }

  // Bus messages arrive on the streaming threads and go straight to our queue.
  static GstBusSyncReply onBus(GstBus*, GstMessage* message, gpointer self) {
    auto* d = static_cast<Device*>(self);
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_EOS: {
        std::lock_guard lock(d->mutex);
        d->ended = true;
        d->notify(platform::MCI_NOTIFY_SUCCESSFUL);
        break;
      }
      case GST_MESSAGE_ERROR: {
        std::lock_guard lock(d->mutex);
        d->failed = true;
        d->notify(platform::MCI_NOTIFY_FAILURE);
        break;
      }
      default:
        break;
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
  }

  ~Device() {
    if (pipeline) {
      GstBus* bus = gst_element_get_bus(pipeline);
      gst_element_set_state(pipeline, GST_STATE_NULL);
      gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
      gst_object_unref(bus);
      gst_object_unref(pipeline);
    }
  }
};

MciDevices::MciDevices(Poster post) : post_(std::move(post)) {}
MciDevices::~MciDevices() = default;

void MciDevices::closeAll() {
  while (!devices_.empty()) close(devices_.begin()->first);
}

std::uint32_t MciDevices::command(platform::DeviceId device, std::uint32_t command,
                                  std::uint32_t flags, void* params) {
  if (command == platform::MCI_OPEN)
    return open(flags, static_cast<platform::MciOpenParams*>(params));
  auto it = devices_.find(device);
  if (it == devices_.end()) return platform::MCIERR_INVALID_DEVICE_ID;
  Device& d = *it->second;
  switch (command) {
    case platform::MCI_CLOSE:
      return close(device);
    case platform::MCI_PLAY:
      return play(d, flags, static_cast<platform::MciPlayParams*>(params));
    case platform::MCI_PAUSE:
      gst_element_set_state(d.pipeline, GST_STATE_PAUSED);
      return 0;
    case platform::MCI_RESUME: {
      bool ended;
      {
        std::lock_guard lock(d.mutex);
        ended = d.ended;
      }
      if (!ended) gst_element_set_state(d.pipeline, GST_STATE_PLAYING);
      return 0;
    }
    case platform::MCI_STOP: {
      gst_element_set_state(d.pipeline, GST_STATE_PAUSED);
      std::lock_guard lock(d.mutex);
      d.notify(platform::MCI_NOTIFY_ABORTED);
      return 0;
    }
    case platform::MCI_SEEK: {
      gint64 target = 0;
      if (flags & kSeekToEnd) {
        gst_element_query_duration(d.pipeline, GST_FORMAT_TIME, &target);
      } else if ((flags & kTo) && params && !(flags & kSeekToStart)) {
        target =
            static_cast<gint64>(static_cast<platform::MciPlayParams*>(params)->to) * GST_MSECOND;
      }
      gst_element_set_state(d.pipeline, GST_STATE_PAUSED);
      gst_element_seek_simple(d.pipeline, GST_FORMAT_TIME,
                              static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH), target);
      std::lock_guard lock(d.mutex);
      d.ended = false;
      return 0;
    }
    default:
      return platform::MCIERR_DRIVER_INTERNAL;
  }
}

std::uint32_t MciDevices::open(std::uint32_t flags, platform::MciOpenParams* params) {
  if (!params) return platform::MCIERR_DRIVER_INTERNAL;
  params->deviceId = 0;
  if (!(flags & platform::MCI_OPEN_ELEMENT) || !params->elementName)
    return platform::MCIERR_CANNOT_LOAD_DRIVER;
  std::string path = params->elementName;
  MediaKind kind = mediaKindOf(path);
  if (kind == MediaKind::None) return platform::MCIERR_EXTENSION_NOT_FOUND;
  if (!isFile(path)) return platform::MCIERR_FILE_NOT_FOUND;
  std::optional<WavLayout> wav;
  if (kind == MediaKind::Wav) {
    wav = readWavLayout(path);
    if (!wav) return platform::MCIERR_INVALID_FILE;  // the wave device reads RIFF only
  }

  ensureGstreamer();
  auto d = std::make_unique<Device>();
  d->post = post_;
  GstElement* sink = makeAudioSink();
  if (!sink) return platform::MCIERR_CANNOT_LOAD_DRIVER;
  std::optional<std::vector<std::uint8_t>> midi;
  if (kind == MediaKind::Midi) {
    if (auto bytes = readFileBytes(path)) midi = constantTempoMidi(*bytes);
    if (!midi) {
      gst_object_unref(gst_object_ref_sink(sink));
      return platform::MCIERR_INVALID_FILE;
    }
  }
  if (wav && wav->isPcm()) {
    d->pcm = PcmSource::open(path, *wav);
    if (!d->pcm) {
      gst_object_unref(gst_object_ref_sink(sink));
      return platform::MCIERR_INVALID_FILE;
    }
    d->pipeline = pipelineOf({d->pcm->element(), gst_element_factory_make("audioconvert", nullptr),
                              gst_element_factory_make("audioresample", nullptr), sink});
  } else if (kind == MediaKind::Mp3 && mp3Frames(path) && hasElement("mpg123audiodec") &&
             hasElement("mpegaudioparse")) {
    // MPEG audio straight to its decoder: no type finding, no playbin.
    d->pipeline = pipelineOf({fileSource(path), gst_element_factory_make("mpegaudioparse", nullptr),
                              gst_element_factory_make("mpg123audiodec", nullptr),
                              gst_element_factory_make("audioconvert", nullptr),
                              gst_element_factory_make("audioresample", nullptr), sink});
  } else if (midi) {
    GstElement* fluid = gst_element_factory_make("fluiddec", nullptr);
    if (fluid) setUpSynthesizer(fluid);
    d->pipeline = pipelineOf({midiSource(*midi), gst_element_factory_make("midiparse", nullptr),
                              fluid, gst_element_factory_make("audioconvert", nullptr),
                              gst_element_factory_make("audioresample", nullptr), sink});
  } else {
    d->pipeline = gst_element_factory_make("playbin", nullptr);
    if (!d->pipeline) {
      gst_object_unref(gst_object_ref_sink(sink));
      return platform::MCIERR_CANNOT_LOAD_DRIVER;
    }
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    g_object_set(d->pipeline, "uri", uri, "flags", kPlaybinAudioOnly, "audio-sink", sink, nullptr);
    g_free(uri);
    g_signal_connect(d->pipeline, "element-setup", G_CALLBACK(setUpElement), nullptr);
  }
  if (!d->pipeline) {
    d->pcm.reset();
    return platform::MCIERR_CANNOT_LOAD_DRIVER;
  }
  gst_object_ref_sink(d->pipeline);
  g_signal_connect(d->pipeline, "deep-element-added", G_CALLBACK(setUpOutput), nullptr);
  setUpOutputs(d->pipeline);
  GstBus* bus = gst_element_get_bus(d->pipeline);
  gst_bus_set_sync_handler(bus, &Device::onBus, d.get(), nullptr);
  gst_object_unref(bus);

  // Open prerolls: a file that cannot be decoded fails here, not at play.
  GstStateChangeReturn r = gst_element_set_state(d->pipeline, GST_STATE_PAUSED);
  if (r == GST_STATE_CHANGE_ASYNC)
    r = gst_element_get_state(d->pipeline, nullptr, nullptr, kPrerollLimit);
  bool failed;
  {
    std::lock_guard lock(d->mutex);
    failed = d->failed;
  }
  if (r != GST_STATE_CHANGE_SUCCESS && r != GST_STATE_CHANGE_NO_PREROLL) failed = true;
  if (failed) return platform::MCIERR_INVALID_FILE;

  do {
    ++next_;
  } while (next_ == 0 || devices_.count(next_));
  d->id = next_;
  params->deviceId = d->id;
  devices_.emplace(d->id, std::move(d));
  return 0;
}

std::uint32_t MciDevices::play(Device& d, std::uint32_t flags, platform::MciPlayParams* params) {
  if (flags & kFrom && params) {
    gst_element_seek_simple(d.pipeline, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH,
                            static_cast<gint64>(params->from) * GST_MSECOND);
    std::lock_guard lock(d.mutex);
    d.ended = false;
  }
  bool endedAlready;
  {
    std::lock_guard lock(d.mutex);
    d.notify(platform::MCI_NOTIFY_SUPERSEDED);
    if ((flags & platform::MCI_NOTIFY) && params) {
      d.notifyWindow = platform::Window{params->callback};
      d.notifyPending = true;
    }
    endedAlready = d.ended;
    // At the end already: nothing to play, and the play is done at once.
    if (endedAlready) d.notify(platform::MCI_NOTIFY_SUCCESSFUL);
  }
  if (!endedAlready &&
      gst_element_set_state(d.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    return platform::MCIERR_DRIVER_INTERNAL;
  return 0;
}

// Closing a play that still owes its notification posts the aborted code.
std::uint32_t MciDevices::close(platform::DeviceId id) {
  auto it = devices_.find(id);
  if (it == devices_.end()) return platform::MCIERR_INVALID_DEVICE_ID;
  std::unique_ptr<Device> d = std::move(it->second);
  devices_.erase(it);
  {
    std::lock_guard lock(d->mutex);
    d->notify(platform::MCI_NOTIFY_ABORTED);
  }
  GstBus* bus = gst_element_get_bus(d->pipeline);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  d.reset();
  return 0;
}

}  // namespace desktop
