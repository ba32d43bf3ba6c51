/*
 * Measures a media file by its container: headerLengthMs picks the header reader, and
 * mediaLengthMs turns to the GStreamer module when that yields nothing. Nothing and 0 differ here:
 * nothing sends the file on to discovery, while 0 is a final answer.
 */
#include "platform/desktop/media/media_length.h"

#include "platform/desktop/media/asf_length.h"
#include "platform/desktop/media/byte_window.h"
#include "platform/desktop/media/extensions.h"
#include "platform/desktop/media/flac_length.h"
#include "platform/desktop/media/media_loader.h"
#include "platform/desktop/media/midi_length.h"
#include "platform/desktop/media/mp3_length.h"
#include "platform/desktop/media/mp4_length.h"
#include "platform/desktop/media/ogg_length.h"
#include "platform/desktop/media/played_container.h"
#include "platform/desktop/media/wav_header.h"

namespace desktop {

std::optional<std::int64_t> headerLengthMs(const std::string& path) {
  const portable::MediaFormat* format = mediaFormatOf(path);
  if (!format) return 0;
  auto bytes = ByteWindow::open(path);  // regular files only
  if (!bytes) return 0;
  switch (playedContainer(*bytes, *format)) {
    case portable::Container::Mpeg:
      // The common case reads the file's first and last bytes.
      return mp3LengthMs(*bytes);
    case portable::Container::Wave: {
      auto layout = readWavLayout(path);
      // Without a readable layout the length is 0 rather than nothing, so discovery is not tried;
      // MciDevices refuses to open such a file too.
      return layout ? wavLengthMs(*layout) : 0;
    }
    case portable::Container::Midi:
      return midiFileLengthMs(path).value_or(0);
    case portable::Container::Asf:
      return asfFileLengthMs(path);
    case portable::Container::Flac:
      return flacLengthMs(*bytes);
    case portable::Container::Ogg:
      return oggLengthMs(*bytes);
    case portable::Container::Mp4:
      return mp4LengthMs(*bytes);
  }
  return 0;
}

std::int64_t mediaLengthMs(const std::string& path) {
  // Tests that there is a value, not that it is nonzero: a length of 0 returns here without
  // loading the module.
  if (auto ms = headerLengthMs(path)) return *ms;
  const MediaModule* module = mediaModule();
  return module ? module->discoveredLengthMs(path) : 0;
}

}  // namespace desktop
