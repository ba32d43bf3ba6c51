#include "platform/desktop/media/mci_devices.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/gstaudiodecoder.h>
#include <gst/gst.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "platform/constants.h"
#include "platform/desktop/media/decoded_audio.h"
#include "platform/desktop/media/extensions.h"
#include "platform/desktop/media/gst_holders.h"
#include "platform/desktop/media/gst_setup.h"
#include "platform/desktop/media/midi_length.h"
#include "platform/desktop/media/mp3_length.h"
#include "platform/desktop/media/mpg123_clipping.h"
#include "platform/desktop/media/pcm_source.h"
#include "platform/desktop/media/played_container.h"
#include "platform/desktop/media/wav_header.h"

namespace desktop {

namespace {
constexpr std::uint32_t kFrom = 0x0004;
constexpr std::uint32_t kSeekToStart = 0x0100;
constexpr std::uint32_t kSeekToEnd = 0x0200;
constexpr std::uint32_t kTo = 0x0008;
constexpr GstClockTime kPrerollLimit = 15 * GST_SECOND;
constexpr int kPlaybinAudioOnly = 0x00000002;
// fluidsynth's own 0.2 plays a scale 20 dB below test tones of the same notes
// at half of full scale; 5 brings it level with them.
constexpr double kMidiGain = 5.0;

bool hasElement(const char* name) {
  ObjectRef<GstElementFactory> factory(gst_element_factory_find(name));
  return factory != nullptr;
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

// Decoders hand on a quarter second at a time instead of one frame: a frame
// per buffer (38 a second for MP3) costs more in thread switches and clock
// waits on its way to the output than the decoding itself.
constexpr gint64 kDecodedChunkNs = 250000000;

void setUpDecoder(GstElement* element) {
  if (GST_IS_AUDIO_DECODER(element)) g_object_set(element, "min-latency", kDecodedChunkNs, nullptr);
}

ElementRef fileSource(const std::string& path) {
  ElementRef src = makeElement("filesrc");
  if (src) g_object_set(src.get(), "location", path.c_str(), nullptr);
  return src;
}

// The whole (re-timed) file in one buffer, which takes it over: MIDI files are small.
ElementRef midiSource(std::vector<std::uint8_t> smf) {
  ElementRef src = makeElement("appsrc");
  if (!src) return nullptr;
  CapsRef caps(gst_caps_new_empty_simple("audio/midi"));
  g_object_set(src.get(), "caps", caps.get(), "format", GST_FORMAT_BYTES, nullptr);
  auto* owned = new std::vector<std::uint8_t>(std::move(smf));
  gst_app_src_push_buffer(
      GST_APP_SRC(src.get()),
      gst_buffer_new_wrapped_full(
          GST_MEMORY_FLAG_READONLY, owned->data(), owned->size(), 0, owned->size(), owned,
          [](gpointer bytes) { delete static_cast<std::vector<std::uint8_t>*>(bytes); }));
  gst_app_src_end_of_stream(GST_APP_SRC(src.get()));
  return src;
}

// Links a chain into a new pipeline; null when an element is missing or a
// link fails.
ElementRef pipelineOf(std::initializer_list<GstElement*> chain) {
  ElementRef pipeline = adoptElement(gst_pipeline_new(nullptr));
  GstElement* previous = nullptr;
  for (GstElement* e : chain) {
    if (!e) return nullptr;
    gst_bin_add(GST_BIN(pipeline.get()), e);
    if (previous && !gst_element_link(previous, e)) return nullptr;
    previous = e;
  }
  return pipeline;
}
}  // namespace

struct MciDevices::Device {
  platform::DeviceId id = 0;
  SharedOutput* output = nullptr;
  std::unique_ptr<PcmSource> pcm;  // feeds the pipeline: goes after it
  // The feeder this device plays as, 0 while it does not play; read by the
  // streaming threads.
  std::atomic<SharedOutput::Feeder> feeder{0};
  // Where decoding started in the file (ns): what the feeder sounds follows it.
  std::atomic<std::int64_t> startNs{0};
  Poster post;
  std::mutex mutex;  // the fields below are shared with the streaming threads
  platform::Window notifyWindow;
  bool notifyPending = false;
  bool ended = false;
  bool failed = false;
  OwnedPipeline pipeline;  // stopped first, while everything it uses is there

  void notify(std::uint32_t code) {  // with the mutex held
    if (!notifyPending) return;
    notifyPending = false;
    post({notifyWindow, platform::MM_MCINOTIFY, code, static_cast<platform::LParam>(id)});
  }

  // The end of the play, told by the output while the last of the sound is
  // still on its way: the next track's start joins it.
  void toldEnd() {
    std::lock_guard lock(mutex);
    ended = true;
    notify(platform::MCI_NOTIFY_SUCCESSFUL);
  }

  // Bus messages arrive on the streaming threads and go straight to our queue.
  static GstBusSyncReply onBus(GstBus*, GstMessage* message, gpointer self) {
    const MessageRef dropped(message);
    auto* d = static_cast<Device*>(self);
    const SharedOutput::Feeder f = d->feeder.load();
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_EOS:
        if (f) d->output->finish(f);
        break;
      case GST_MESSAGE_ERROR: {
        if (f) d->output->fail(f);
        std::lock_guard lock(d->mutex);
        d->failed = true;
        d->notify(platform::MCI_NOTIFY_FAILURE);
        break;
      }
      default:
        break;
    }
    return GST_BUS_DROP;
  }
};

MciDevices::MciDevices(Poster post) : post_(std::move(post)) {}
MciDevices::~MciDevices() { closeAll(); }

void MciDevices::closeAll() {
  while (!devices_.empty()) close(devices_.begin()->first);
  output_.shutDown();
}

void MciDevices::playOut() { output_.playOut(); }

void MciDevices::setVolume(double level) { output_.setVolume(level); }

std::optional<std::int64_t> MciDevices::positionMs(platform::DeviceId device) {
  std::lock_guard lock(devicesMutex_);
  auto it = devices_.find(device);
  if (it == devices_.end()) return std::nullopt;
  const Device& d = *it->second;
  std::int64_t at = d.startNs.load();
  if (SharedOutput::Feeder f = d.feeder.load()) at += static_cast<std::int64_t>(output_.heard(f));
  return at / static_cast<std::int64_t>(GST_MSECOND);
}

// The device no longer plays: before its end, its sound stops at once.
void MciDevices::dropFeed(Device& d) {
  if (SharedOutput::Feeder f = d.feeder.exchange(0)) output_.drop(f);
}

// Decoding starts again from `target` (ns), prerolled and not playing.
void MciDevices::rewind(Device& d, std::int64_t target) {
  dropFeed(d);
  gst_element_set_state(d.pipeline.get(), GST_STATE_PAUSED);
  gst_element_seek_simple(d.pipeline.get(), GST_FORMAT_TIME,
                          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                          target);
  d.startNs = target;
  std::lock_guard lock(d.mutex);
  d.ended = false;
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
      if (SharedOutput::Feeder f = d.feeder.load()) output_.pause(f);
      return 0;
    case platform::MCI_RESUME:
      if (SharedOutput::Feeder f = d.feeder.load()) output_.resume(f);
      return 0;
    case platform::MCI_STOP: {
      // Stops where decoding stands; what was decoded ahead is not heard.
      gint64 at = 0;
      if (!gst_element_query_position(d.pipeline.get(), GST_FORMAT_TIME, &at)) at = 0;
      rewind(d, at);
      std::lock_guard lock(d.mutex);
      d.notify(platform::MCI_NOTIFY_ABORTED);
      return 0;
    }
    case platform::MCI_SEEK: {
      gint64 target = 0;
      if (flags & kSeekToEnd) {
        gst_element_query_duration(d.pipeline.get(), GST_FORMAT_TIME, &target);
      } else if ((flags & kTo) && params && !(flags & kSeekToStart)) {
        target =
            static_cast<gint64>(static_cast<platform::MciSeekParams*>(params)->to) * GST_MSECOND;
      }
      rewind(d, target);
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
  const portable::MediaFormat* format = mediaFormatOf(path);
  if (!format) return platform::MCIERR_EXTENSION_NOT_FOUND;
  auto bytes = ByteWindow::open(path);  // regular files only
  if (!bytes) return platform::MCIERR_FILE_NOT_FOUND;
  const portable::Container container = playedContainer(*bytes, *format);
  bytes.reset();
  std::optional<WavLayout> wav;
  if (container == portable::Container::Wave) {
    wav = readWavLayout(path);
    if (!wav) return platform::MCIERR_INVALID_FILE;  // the wave device reads RIFF only
  }

  ensureGstreamer();
  if (!output_.ready()) return platform::MCIERR_CANNOT_LOAD_DRIVER;
  auto d = std::make_unique<Device>();
  d->post = post_;
  d->output = &output_;
  std::optional<std::vector<std::uint8_t>> midi;
  if (container == portable::Container::Midi) {
    midi = constantTempoMidiFile(path);
    if (!midi) return platform::MCIERR_INVALID_FILE;
  }
  ElementRef sink = makeDecodedAudioSink(output_, d->feeder);
  if (!sink) return platform::MCIERR_CANNOT_LOAD_DRIVER;
  ElementRef pipeline;
  if (wav && wav->isPcm()) {
    d->pcm = PcmSource::open(path, *wav);
    if (!d->pcm) return platform::MCIERR_INVALID_FILE;
    pipeline = pipelineOf({d->pcm->element(), sink.get()});
  } else if (container == portable::Container::Mpeg && mp3FileHasFrames(path) &&
             hasElement("mpg123audiodec") && hasElement("mpegaudioparse")) {
    // MPEG audio straight to its decoder: no type finding, no playbin. The
    // parser reads the encoder's delay and padding from the LAME tag and the
    // decoder leaves them out, so an album encoded in parts joins up again.
    ElementRef src = fileSource(path), parse = makeElement("mpegaudioparse"),
               decode = makeElement("mpg123audiodec");
    dropWhollyClippedFrames(decode.get());
    pipeline = pipelineOf({src.get(), parse.get(), decode.get(), sink.get()});
  } else if (midi) {
    ElementRef src = midiSource(std::move(*midi)), parse = makeElement("midiparse"),
               fluid = makeElement("fluiddec"), limit = makeElement("audiodynamic");
    if (fluid) setUpSynthesizer(fluid.get());
    if (limit) {
      // At that gain full chords go past full scale: above 0.8 their peaks
      // are pressed down (to a twentieth) instead of cut off. Hard knee: the
      // soft one holds only for samples within full scale.
      g_object_set(limit.get(), "mode", 0, "characteristics", 0, "threshold", 0.8f, "ratio", 0.05f,
                   nullptr);
      pipeline = pipelineOf({src.get(), parse.get(), fluid.get(), limit.get(), sink.get()});
    } else {
      pipeline = pipelineOf({src.get(), parse.get(), fluid.get(), sink.get()});
    }
  } else {
    pipeline = makeElement("playbin");
    if (!pipeline) return platform::MCIERR_CANNOT_LOAD_DRIVER;
    TextRef uri(gst_filename_to_uri(path.c_str(), nullptr));
    g_object_set(pipeline.get(), "uri", uri.get(), "flags", kPlaybinAudioOnly, "audio-sink",
                 sink.get(), nullptr);
    g_signal_connect(pipeline.get(), "element-setup", G_CALLBACK(setUpElement), nullptr);
  }
  if (!pipeline) return platform::MCIERR_CANNOT_LOAD_DRIVER;
  setUpEveryElement(pipeline.get(), &setUpDecoder);
  d->pipeline.adopt(std::move(pipeline));
  d->pipeline.handleBus(&Device::onBus, d.get());

  // Open prerolls: a file that cannot be decoded fails here, not at play.
  GstStateChangeReturn r = gst_element_set_state(d->pipeline.get(), GST_STATE_PAUSED);
  if (r == GST_STATE_CHANGE_ASYNC)
    r = gst_element_get_state(d->pipeline.get(), nullptr, nullptr, kPrerollLimit);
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
  std::lock_guard lock(devicesMutex_);
  devices_.emplace(d->id, std::move(d));
  return 0;
}

std::uint32_t MciDevices::play(Device& d, std::uint32_t flags, platform::MciPlayParams* params) {
  if (flags & kFrom && params) rewind(d, static_cast<gint64>(params->from) * GST_MSECOND);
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
  if (endedAlready) return 0;
  if (SharedOutput::Feeder f = d.feeder.load()) {
    output_.resume(f);  // playing already, or paused: it goes on
  } else {
    f = output_.start([&d] { d.toldEnd(); });
    if (!f) return platform::MCIERR_DRIVER_INTERNAL;
    d.feeder = f;
  }
  if (gst_element_set_state(d.pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    dropFeed(d);
    return platform::MCIERR_DRIVER_INTERNAL;
  }
  return 0;
}

// Closing a play that still owes its notification posts the aborted code. A
// device closed after its end leaves its last sound to play out.
std::uint32_t MciDevices::close(platform::DeviceId id) {
  auto it = devices_.find(id);
  if (it == devices_.end()) return platform::MCIERR_INVALID_DEVICE_ID;
  std::unique_ptr<Device> d = std::move(it->second);
  {
    std::lock_guard lock(devicesMutex_);
    devices_.erase(it);
  }
  {
    std::lock_guard lock(d->mutex);
    d->notify(platform::MCI_NOTIFY_ABORTED);
  }
  d->pipeline.handleBus(nullptr, nullptr);
  dropFeed(*d);
  d.reset();
  return 0;
}

}  // namespace desktop
