// GStreamer, started at the first media command rather than at program start.
#pragma once

#include <string>

typedef struct _GstElement GstElement;

namespace desktop {

// Initialises once: the data folders fluidsynth looks in, then GStreamer, then
// mpg123 ranked above libav (which would pull in its video codecs too).
void ensureGstreamer();

// The output: the pipeline description in SONVEL_AUDIO_SINK, else the desktop's
// default sink. Null when neither can be made.
GstElement* makeAudioSink();

// Runs `setUp` on every element of `pipeline`: those in it now and those its
// bins make later (playbin and autoaudiosink make theirs as they go).
void setUpEveryElement(GstElement* pipeline, void (*setUp)(GstElement*));

// A General MIDI soundfont from the XDG data folders, "" when there is none.
std::string findSoundFont();

}  // namespace desktop
