#include "platform/desktop/media/media_length.h"

#include <sys/stat.h>

#include "platform/desktop/media/asf_length.h"
#include "platform/desktop/media/byte_window.h"
#include "platform/desktop/media/extensions.h"
#include "platform/desktop/media/media_loader.h"
#include "platform/desktop/media/midi_length.h"
#include "platform/desktop/media/mp3_length.h"
#include "platform/desktop/media/wav_header.h"

namespace desktop {

namespace {
bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::optional<std::int64_t> headerLengthMs(const std::string& path) {
  const portable::MediaFormat* format = mediaFormatOf(path);
  if (!format) return 0;
  switch (format->container) {
    case portable::Container::Mpeg: {
      // The common case opens the file once and reads its first and last bytes.
      auto bytes = ByteWindow::open(path);
      if (!bytes) return 0;
      return mp3LengthMs(*bytes);
    }
    case portable::Container::Wave: {
      if (!isFile(path)) return 0;
      auto layout = readWavLayout(path);
      return layout ? wavLengthMs(*layout) : 0;
    }
    case portable::Container::Midi:
      if (!isFile(path)) return 0;
      return midiFileLengthMs(path).value_or(0);
    case portable::Container::Asf:
      if (!isFile(path)) return 0;
      return asfFileLengthMs(path);
  }
  return 0;
}

std::int64_t mediaLengthMs(const std::string& path) {
  if (auto ms = headerLengthMs(path)) return *ms;
  const MediaModule* module = mediaModule();
  return module ? module->discoveredLengthMs(path) : 0;
}

}  // namespace desktop
