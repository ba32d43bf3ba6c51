#include "platform/desktop/media/media_length.h"

#include <sys/stat.h>

#include "platform/desktop/media/asf_length.h"
#include "platform/desktop/media/extensions.h"
#include "platform/desktop/media/media_loader.h"
#include "platform/desktop/media/midi_length.h"
#include "platform/desktop/media/mp3_length.h"
#include "platform/desktop/media/wav_header.h"

namespace desktop {

namespace {
std::int64_t discoveredLengthMs(const std::string& path) {
  const MediaModule* module = mediaModule();
  return module ? module->discoveredLengthMs(path) : 0;
}

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::int64_t mediaLengthMs(const std::string& path) {
  const portable::MediaFormat* format = mediaFormatOf(path);
  if (!format || !isFile(path)) return 0;
  switch (format->container) {
    case portable::Container::Wave: {
      auto layout = readWavLayout(path);
      return layout ? wavLengthMs(*layout) : 0;
    }
    case portable::Container::Midi:
      return midiFileLengthMs(path).value_or(0);
    case portable::Container::Mpeg:
      if (auto ms = mp3FileLengthMs(path)) return *ms;
      return discoveredLengthMs(path);
    case portable::Container::Asf:
      if (auto ms = asfFileLengthMs(path)) return *ms;
      return discoveredLengthMs(path);
  }
  return 0;
}

}  // namespace desktop
