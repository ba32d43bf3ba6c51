#include "platform/desktop/media/gst_setup.h"

#include <gst/gst.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/desktop/media/gst_holders.h"

namespace desktop {

namespace {
std::vector<std::string> dataFolders() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  std::vector<std::string> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ':'))
    if (!item.empty()) out.push_back(item);
  return out;
}

// fluiddec finds soundfonts only in the data folders: without /usr/share there
// MIDI fails with a misleading "missing plug-in" error.
void ensureSystemDataFolders() {
  std::vector<std::string> folders = dataFolders();
  std::string list;
  for (const auto& f : folders) list += (list.empty() ? "" : ":") + f;
  for (const char* wanted : {"/usr/local/share", "/usr/share"}) {
    bool present = false;
    for (const auto& f : folders)
      if (f == wanted || f == std::string(wanted) + "/") present = true;
    if (!present) list += (list.empty() ? "" : ":") + std::string(wanted);
  }
  ::setenv("XDG_DATA_DIRS", list.c_str(), 1);
}
}  // namespace

void ensureGstreamer() {
  static std::once_flag once;
  std::call_once(once, [] {
    ensureSystemDataFolders();
    gst_init(nullptr, nullptr);
    ObjectRef<GstPluginFeature> mpg123(
        GST_PLUGIN_FEATURE(gst_element_factory_find("mpg123audiodec")));
    if (mpg123) gst_plugin_feature_set_rank(mpg123.get(), GST_RANK_PRIMARY + 1);
  });
}

GstElement* makeAudioSink() {
  if (const char* description = std::getenv("SONVEL_AUDIO_SINK"); description && *description) {
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description, TRUE, &error);
    ErrorRef unused(error);
    return bin;
  }
  return gst_element_factory_make("autoaudiosink", nullptr);
}

void setUpEveryElement(GstElement* pipeline, void (*setUp)(GstElement*)) {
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
  for (const auto& folder : dataFolders())
    for (const char* name : kNames) {
      std::error_code ec;
      std::filesystem::path p = std::filesystem::path(folder) / name;
      if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
  return "";
}

}  // namespace desktop
