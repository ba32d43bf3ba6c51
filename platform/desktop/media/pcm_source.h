// A source for PCM WAV files that feeds the samples from our own reading of the
// file. GStreamer's WAV parser gives no samples at all for a data chunk of odd
// size (8-bit or 24-bit mono), which the system's wave device plays.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/media/wav_header.h"

typedef struct _GstElement GstElement;

namespace desktop {

class PcmSource {
 public:
  static std::unique_ptr<PcmSource> open(const std::string& path, const WavLayout& layout);
  ~PcmSource();
  PcmSource(const PcmSource&) = delete;
  PcmSource& operator=(const PcmSource&) = delete;

  GstElement* element() const { return appsrc_; }  // owned by the pipeline once added

 private:
  PcmSource() = default;
  static void needData(GstElement* src, unsigned length, void* self);
  static int seekData(GstElement* src, unsigned long long offset, void* self);

  FILE* file_ = nullptr;
  WavLayout layout_;
  std::uint64_t frame_ = 0;  // next frame to send
  GstElement* appsrc_ = nullptr;
};

}  // namespace desktop
