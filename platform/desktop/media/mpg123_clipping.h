// mpg123audiodec drops a decoded frame that the parser's end clip covers, but
// cuts one that the start clip covers down to nothing and asks for an empty
// buffer: a GStreamer-CRITICAL on stderr at every start of such a file. The
// encoder delay of a LAME file at 24 kHz or less (576 samples a frame) covers
// the whole first audio frame.
#pragma once

#include <gst/gst.h>

namespace desktop {

// Makes a clip that covers a whole frame an end clip, on the decoder's input.
void dropWhollyClippedFrames(GstElement* mpg123Decoder);

}  // namespace desktop
