// Fuzz target: the length readers and the content test of the desktop build
// must take any bytes without a crash, an overread or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/desktop/media/asf_length.h"
#include "platform/desktop/media/flac_length.h"
#include "platform/desktop/media/mp3_length.h"
#include "platform/desktop/media/mp4_length.h"
#include "platform/desktop/media/ogg_length.h"
#include "platform/desktop/media/played_container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  desktop::ByteWindow window(bytes);
  for (auto reader : {&desktop::flacLengthMs, &desktop::oggLengthMs, &desktop::mp4LengthMs,
                      &desktop::mp3LengthMs})
    if (auto ms = reader(window); ms && *ms < 0) std::abort();
  (void)desktop::containerOfBytes(window);
  (void)desktop::asfLengthMs(bytes);
  return 0;
}
