#include "tests/desktop/media_files.h"

#include <cstdlib>

#include "tests/desktop/midi_writer.h"
#include "tests/support/scratch_folder.h"

namespace desktop_test {

bool run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool haveTool(const std::string& tool) { return run("command -v " + tool); }

std::string mediaFolder() {
  // Made once per process, so that the media are made once; removed at its exit.
  static const testing_support::ScratchFolder folder("sonvel-desktop-media");
  return folder.path().string();
}

namespace {
std::string sox(const std::string& folder, const std::string& out, const std::string& format,
                double seconds, double hz) {
  return "sox -n " + format + " '" + folder + "/" + out + "' synth " + std::to_string(seconds) +
         " sine " + std::to_string(hz) + " vol 0.5";
}

// A tone made by sox, then encoded by ffmpeg with `codec` into `out`.
std::string ffmpegTone(const std::string& folder, const std::string& out, const std::string& format,
                       double seconds, double hz, const std::string& codec) {
  const std::string source = out + "-src.wav";
  return sox(folder, source, format, seconds, hz) + " && ffmpeg -y -loglevel error -i '" + folder +
         "/" + source + "' " + codec + " '" + folder + "/" + out + "'";
}

std::string cutToAThird(const std::string& folder, const std::string& from, const std::string& to) {
  std::string source = "'" + folder + "/" + from + "'";
  // In parentheses: run() sends the command's own output away.
  return "(head -c $(( $(stat -c %s " + source + ") / 3 )) " + source + " > '" + folder + "/" + to +
         "')";
}
}  // namespace

const std::vector<MediaCase>& mediaCases(const std::string& folder) {
  static std::vector<MediaCase> cases;
  if (!cases.empty()) return cases;
  const std::string f = folder;
  struct Made {
    MediaCase c;
    std::string command;
  };
  std::vector<Made> made = {
      {{"s16-stereo.wav", 1500, 440}, sox(f, "s16-stereo.wav", "-r 44100 -c 2 -b 16", 1.5, 440)},
      // 4001 one-byte samples: a data chunk of odd size.
      {{"u8-mono-odd.wav", 500, 330},
       sox(f, "u8-mono-odd.wav", "-r 8000 -c 1 -b 8 -e unsigned", 4001 / 8000.0, 330)},
      {{"s24-mono-odd.wav", 700, 550},
       sox(f, "s24-mono-odd.wav", "-r 11025 -c 1 -b 24", 7719 / 11025.0, 550)},
      {{"f32-stereo.wav", 1200, 660},
       sox(f, "f32-stereo.wav", "-r 48000 -c 2 -b 32 -e floating-point", 1.2, 660)},
      {{"s32-mono.wav", 800, 770},
       sox(f, "s32-mono.wav", "-r 22050 -c 1 -b 32 -e signed", 0.8, 770)},
      {{"cbr.mp3", 2000, 440},
       sox(f, "cbr-src.wav", "-r 44100 -c 2 -b 16", 2.0, 440) + " && lame --quiet -b 128 '" + f +
           "/cbr-src.wav' '" + f + "/cbr.mp3'"},
      {{"vbr-xing.mp3", 2500, 880},
       sox(f, "vbr-src.wav", "-r 44100 -c 1 -b 16", 2.5, 880) + " && lame --quiet -V 4 '" + f +
           "/vbr-src.wav' '" + f + "/vbr-xing.mp3'"},
      {{"vbr-bare.mp3", 2500, 880},
       sox(f, "vbr-src2.wav", "-r 44100 -c 1 -b 16", 2.5, 880) + " && lame --quiet -t -V 4 '" + f +
           "/vbr-src2.wav' '" + f + "/vbr-bare.mp3'"},
      // At 22 kHz a frame holds 576 samples: the encoder delay covers the first.
      {{"low-rate.mp3", 3000, 440},
       sox(f, "low-src.wav", "-r 22050 -c 1 -b 16", 3.0, 440) + " && lame --quiet -b 64 '" + f +
           "/low-src.wav' '" + f + "/low-rate.mp3'"},
      // At a low bitrate the first frame is too small for the encoder's header:
      // a constant bitrate without one.
      {{"cbr-bare.mp3", 2000, 440},
       sox(f, "bare-src.wav", "-r 44100 -c 1 -b 16", 2.0, 440) + " && lame --quiet -b 32 -m m '" +
           f + "/bare-src.wav' '" + f + "/cbr-bare.mp3'"},
      // No header, and quiet at both ends: the first frames and the last agree
      // on the lowest bitrate, the loud middle does not.
      {{"vbr-bare-quiet-ends.mp3", 3000, 0},
       "sox -n -r 44100 -c 1 -b 16 '" + f +
           "/quiet-ends.wav' synth 2 whitenoise vol 0.3 pad 0.5 0.5 && lame --quiet -t -V 4 '" + f +
           "/quiet-ends.wav' '" + f + "/vbr-bare-quiet-ends.mp3'"},
      // A third of a file whose header counts the whole (a third of its frames
      // but for the header's own, less the encoder delay).
      {{"cut-cbr.mp3", 640, 440}, cutToAThird(f, "cbr.mp3", "cut-cbr.mp3")},
      // An ID3v2 tag header that claims 256 MB before the audio of cbr.mp3.
      {{"lying-tag.mp3", 2000, 440},
       "((printf 'ID3\\004\\000\\000\\177\\177\\177\\177'; cat '" + f + "/cbr.mp3') > '" + f +
           "/lying-tag.mp3')"},
      {{"tone.wma", 1800, 440},
       ffmpegTone(f, "tone.wma", "-r 44100 -c 2 -b 16", 1.8, 440, "-c:a wmav2 -b:a 128k")},
      {{"extensible.wav", 1000, 500},
       ffmpegTone(f, "extensible.wav", "-r 44100 -c 2 -b 16", 1.0, 500,
                  "-c:a pcm_s24le -rf64 never -write_bext 0 -metadata title=x")},
      // The formats that only the desktop build plays.
      {{"tone.flac", 2200, 523},
       sox(f, "flac-src.wav", "-r 44100 -c 2 -b 16", 2.2, 523) + " && flac --silent -f -o '" + f +
           "/tone.flac' '" + f + "/flac-src.wav'"},
      {{"tone.ogg", 1700, 440},
       ffmpegTone(f, "tone.ogg", "-r 48000 -c 1 -b 16", 1.7, 440, "-c:a libvorbis")},
      {{"tone.opus", 2100, 660},
       sox(f, "opus-src.wav", "-r 44100 -c 2 -b 16", 2.1, 660) + " && opusenc --quiet '" + f +
           "/opus-src.wav' '" + f + "/tone.opus'"},
      {{"aac.m4a", 1900, 440},
       ffmpegTone(f, "aac.m4a", "-r 44100 -c 2 -b 16", 1.9, 440, "-c:a aac -b:a 128k")},
      {{"alac.m4a", 1300, 880},
       ffmpegTone(f, "alac.m4a", "-r 44100 -c 1 -b 16", 1.3, 880, "-c:a alac")},
      {{"aac.mp4", 2400, 330},
       ffmpegTone(f, "aac.mp4", "-r 48000 -c 2 -b 16", 2.4, 330, "-c:a aac -movflags +faststart")},
      // MP3 bytes under a name that promises FLAC.
      {{"mp3-bytes.flac", 2000, 440}, "cp '" + f + "/cbr.mp3' '" + f + "/mp3-bytes.flac'"},
  };
  for (const Made& m : made)
    if (run(m.command)) cases.push_back(m.c);

  // MIDI: format 0 at one tempo; format 1 with tempo changes in a note track.
  writeMidi(f + "/format0.mid", 0, 480,
            {{{0, tempoEvent(500000)},
              {0, noteOn(60)},
              {960, noteOff(60)},
              {960, noteOn(64)},
              {1440, noteOff(64)}}});
  cases.push_back({"format0.mid", 1500, 0});
  writeMidi(f + "/format1.mid", 1, 480,
            {{{0, tempoEvent(500000)}},
             {{0, noteOn(60)},
              {960, tempoEvent(250000)},
              {1920, noteOff(60)},
              {1920, tempoEvent(1000000)},
              {1920, noteOn(67)},
              {2400, noteOff(67)}}});
  // 960 ticks at 0.5 s a quarter, 960 at 0.25 s, 480 at 1 s.
  cases.push_back({"format1.mid", 2500, 0});
  return cases;
}

}  // namespace desktop_test
