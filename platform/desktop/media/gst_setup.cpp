/*
 * Starts GStreamer once for the process and supplies what its pipelines share: an output sink, a
 * way to reach every element and the path of a soundfont. The sink and the element walk call into
 * GStreamer, so ensureGstreamer has to run before them; the soundfont search only looks at files.
 */
#include "platform/desktop/media/gst_setup.h"

#include <gst/gst.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "platform/desktop/media/data_folders.h"
#include "platform/desktop/media/gst_holders.h"

namespace desktop {

void ensureGstreamer() {
  static std::once_flag once;
  std::call_once(once, [] {
    ensureSystemDataFolders();
    // Without arguments GLib reads the program's name from /proc/self/cmdline,
    // which with a list of thousands of files is a read of megabytes.
    int argc = 1;
    char* args[] = {program_invocation_short_name, nullptr};
    char** argv = args;
    gst_init(&argc, &argv);
    ObjectRef<GstPluginFeature> mpg123(
        GST_PLUGIN_FEATURE(gst_element_factory_find("mpg123audiodec")));
    // Autoplugging tries higher ranks first: 257 here goes before a decoder at GST_RANK_PRIMARY,
    // which is 256.
    if (mpg123) gst_plugin_feature_set_rank(mpg123.get(), GST_RANK_PRIMARY + 1);
  });
}

GstElement* makeAudioSink() {
  if (const char* description = std::getenv("SONVEL_AUDIO_SINK"); description && *description) {
    GError* error = nullptr;
    // TRUE gives the bin ghost pads for its unlinked pads, so that it links like a single sink
    // element.
    GstElement* bin = gst_parse_bin_from_description(description, TRUE, &error);
    ErrorRef unused(error);
    return bin;
  }
  return gst_element_factory_make("autoaudiosink", nullptr);
}

void setUpEveryElement(GstElement* pipeline, void (*setUp)(GstElement*)) {
  // Connected before the walk below, so that an element added in between is not missed. It may
  // then be met twice, so `setUp` has to bear being repeated.
  g_signal_connect(pipeline, "deep-element-added",
                   G_CALLBACK(+[](GstBin*, GstBin*, GstElement* element, gpointer fn) {
                     reinterpret_cast<void (*)(GstElement*)>(fn)(element);
                   }),
                   reinterpret_cast<gpointer>(setUp));
  IteratorRef it(gst_bin_iterate_recurse(GST_BIN(pipeline)));
  gst_iterator_foreach(
      it.get(),
      [](const GValue* item, gpointer fn) {
        reinterpret_cast<void (*)(GstElement*)>(fn)(GST_ELEMENT(g_value_get_object(item)));
      },
      reinterpret_cast<gpointer>(setUp));
}

std::string findSoundFont() {
  static const char* const kNames[] = {"sounds/sf2/default-GM.sf2", "sounds/sf3/default-GM.sf3",
                                       "sounds/sf2/TimGM6mb.sf2", "sounds/sf2/FluidR3_GM.sf2",
                                       "soundfonts/default.sf2"};
  // Folders outrank names: the last name in the first folder wins over the first name in the
  // second.
  for (const auto& folder : dataFolders())
    for (const char* name : kNames) {
      std::error_code ec;
      std::filesystem::path p = std::filesystem::path(folder) / name;
      if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
  return "";
}

}  // namespace desktop
