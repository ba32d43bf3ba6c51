// The end of every device's pipeline: whatever decodes the file hands raw
// audio here, and it goes on, cut to the stream's segment (a decoder's priming
// and padding, a seek's lead-in), to the shared output.
#pragma once

#include <atomic>

#include "platform/desktop/media/gst_holders.h"
#include "platform/desktop/media/shared_output.h"

namespace desktop {

// An element that takes any raw audio. Its buffers go to `output` for the
// feeder that `feeder` names when each arrives; with none they are refused.
// Both must outlive the element.
ElementRef makeDecodedAudioSink(SharedOutput& output,
                                const std::atomic<SharedOutput::Feeder>& feeder);

}  // namespace desktop
