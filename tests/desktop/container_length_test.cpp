// The lengths of FLAC, Ogg and MP4 files as their headers tell them, against
// what ffprobe reads, and the length readers on damaged and lying files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/desktop/media/asf_length.h"
#include "platform/desktop/media/byte_window.h"
#include "platform/desktop/media/flac_length.h"
#include "platform/desktop/media/media_length.h"
#include "platform/desktop/media/mp4_length.h"
#include "platform/desktop/media/ogg_length.h"
#include "tests/desktop/command_output.h"
#include "tests/desktop/media_files.h"

namespace desktop_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Reader = std::optional<std::int64_t> (*)(desktop::ByteWindow&);

// Both tests skip unless the whole set is installed, since their cases share generated files.
bool haveMakers() {
  for (const char* tool : {"sox", "ffmpeg", "ffprobe", "flac", "opusenc"})
    if (!haveTool(tool)) return false;
  return true;
}

// ffprobe's duration of the file (or of its first sound stream), in ms; -1
// when it reads none.
std::int64_t ffprobeMs(const std::string& path, bool soundOnly) {
  // With csv=p=0 ffprobe prints the bare number, without a section name, so the line can be
  // scanned as it is.
  const std::string command = "ffprobe -v error " +
                              std::string(soundOnly ? "-select_streams a:0 -show_entries "
                                                      "stream=duration"
                                                    : "-show_entries format=duration") +
                              " -of csv=p=0 '" + path + "'";
  const std::string line = commandOutput(command);
  double seconds = 0;
  // An empty line or a text such as N/A holds no number and ends here.
  if (std::sscanf(line.c_str(), "%lf", &seconds) != 1) return -1;
  // Adding a half rounds to the nearest millisecond: 1.3706 s becomes 1371, not 1370.
  return static_cast<std::int64_t>(seconds * 1000 + 0.5);
}

Bytes bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Runs a reader on bytes in memory, so a case can damage its own copy and leave the file on disk
// as it was for the cases after it.
std::optional<std::int64_t> lengthOf(Reader reader, const Bytes& bytes) {
  desktop::ByteWindow window{std::span<const std::uint8_t>(bytes)};
  return reader(window);
}

// The ASF reader reads the header's first bytes.
std::optional<std::int64_t> asfHeaderLengthMs(desktop::ByteWindow& bytes) {
  return desktop::asfLengthMs(bytes.at(0, desktop::ByteWindow::kWindow));
}

// Gives the offset of the marker at or after `from`, or b.size() when there is none; zeroAfter
// ends its loop on that value. The marker's length comes from strlen, so it cannot contain a zero
// byte.
std::size_t find(const Bytes& b, const char* marker, std::size_t from = 0) {
  const std::size_t n = std::strlen(marker);
  for (std::size_t i = from; i + n <= b.size(); ++i)
    if (std::memcmp(b.data() + i, marker, n) == 0) return i;
  return b.size();
}

// Makes one file per case with an outside encoder and compares mediaLengthMs with ffprobe's
// duration. The files differ in rate, sample size, encoder and layout, such as a movie box before
// or after the sound, or fragments.
TEST(ContainerLength, GeneratedFilesMeasureAsFfprobeReadsThem) {
  if (!haveMakers()) GTEST_SKIP() << "sox, ffmpeg, flac and opusenc make the test media";
  const std::string f = mediaFolder() + "/";
  const std::string ff = "ffmpeg -y -loglevel error ";
  auto tone = [&](const std::string& name, const std::string& format, double seconds) {
    return "sox -n " + format + " '" + f + name + "' synth " + std::to_string(seconds) +
           " sine 440 vol 0.5";
  };
  // The order of the cases matters: 8k.wav, 96k.wav and 22k.wav are by-products of the first case
  // that names each, and later commands read them. A new case must come after the one that makes
  // its source. In id3-first.flac the tag's last size byte is octal 040, which is 32, the number
  // of zero bytes that head adds before the FLAC data.
  struct Case {
    const char* name;
    std::string command;
    bool soundOnly = false;  // a film: the player plays its sound, which ends first
  } cases[] = {
      {"8k-u8.flac", tone("8k.wav", "-r 8000 -c 1 -b 8 -e unsigned", 1.37) +
                         " && flac --silent -f -o '" + f + "8k-u8.flac' '" + f + "8k.wav'"},
      {"96k-s24.flac", tone("96k.wav", "-r 96000 -c 2 -b 24", 2.01) + " && flac --silent -f -o '" +
                           f + "96k-s24.flac' '" + f + "96k.wav'"},
      {"padded.flac",
       "flac --silent -f --padding=300000 -o '" + f + "padded.flac' '" + f + "96k.wav'"},
      {"by-ffmpeg.flac", ff + "-i '" + f + "96k.wav' -c:a flac '" + f + "by-ffmpeg.flac'"},
      {"id3-first.flac",
       // In parentheses: run() sends the command's own output away.
       "((printf 'ID3\\003\\000\\000\\000\\000\\000\\040'; head -c 32 /dev/zero; "
       "cat '" +
           f + "8k-u8.flac') > '" + f + "id3-first.flac')"},
      {"sox-22k.ogg", tone("sox-22k.ogg", "-r 22050 -c 2", 2.73)},
      {"96k.ogg", ff + "-i '" + f + "96k.wav' -c:a libvorbis '" + f + "96k.ogg'"},
      {"flac-in.ogg", ff + "-i '" + f + "8k.wav' -c:a flac -f ogg '" + f + "flac-in.ogg'"},
      {"8k.opus", "opusenc --quiet '" + f + "8k.wav' '" + f + "8k.opus'"},
      {"by-ffmpeg.opus", ff + "-i '" + f + "96k.wav' -c:a libopus '" + f + "by-ffmpeg.opus'"},
      {"opus-in.ogg", ff + "-i '" + f + "8k.wav' -c:a libopus '" + f + "opus-in.ogg'"},
      {"22k-moov-last.m4a", tone("22k.wav", "-r 22050 -c 1 -b 16", 3.14) + " && " + ff + "-i '" +
                                f + "22k.wav' -c:a aac '" + f + "22k-moov-last.m4a'"},
      {"48k-moov-first.m4a", ff + "-i '" + f +
                                 "96k.wav' -ar 48000 -c:a aac -movflags +faststart '" + f +
                                 "48k-moov-first.m4a'"},
      {"alac-96k.m4a", ff + "-i '" + f + "96k.wav' -c:a alac '" + f + "alac-96k.m4a'"},
      {"with-video.mp4",
       ff +
           "-f lavfi -i testsrc=size=64x64:rate=10:duration=1.8 -f lavfi -i "
           "sine=frequency=440:duration=1.6 -c:v mpeg4 -c:a aac '" +
           f + "with-video.mp4'",
       true},
      {"with-video.ogg",
       ff +
           "-f lavfi -i testsrc=size=64x64:rate=10:duration=1.8 -f lavfi -i "
           "sine=frequency=440:duration=1.6 -c:v libtheora -c:a libvorbis '" +
           f + "with-video.ogg'",
       true},
      {"fragmented.m4a", ff + "-i '" + f +
                             "22k.wav' -c:a aac -movflags frag_keyframe+empty_moov '" + f +
                             "fragmented.m4a'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed command ends the test, as later cases may need the file it should have made.
    ASSERT_TRUE(run(c.command));
    const std::string path = f + c.name;
    const std::int64_t expected = ffprobeMs(path, c.soundOnly);
    // Without this check, an ffprobe that reads nothing (-1) could pass against a small or
    // negative answer within the tolerance.
    ASSERT_GT(expected, 0);
    // The tolerance of 100 ms leaves room for encoder delay and padding, which the two sides may
    // count differently.
    EXPECT_NEAR(static_cast<double>(desktop::mediaLengthMs(path)), static_cast<double>(expected),
                100.0);
  }
}

// Damaged and lying files: each reader answers at once, with nothing, the
// header's length, or less than the whole.
TEST(ContainerLength, DamagedAndLyingFilesGiveNothingOrWhatTheyHold) {
  if (!haveMakers()) GTEST_SKIP() << "sox, ffmpeg, flac and opusenc make the test media";
  const std::string f = mediaFolder() + "/";
  // This comes before the ffmpeg call below, which takes its source wave from the same folder.
  mediaCases(mediaFolder());
  // Without the faststart flag ffmpeg writes the movie box after the sound, so cutting this file
  // in half loses the box.
  ASSERT_TRUE(run("ffmpeg -y -loglevel error -i '" + f + "aac.m4a-src.wav' -c:a aac '" + f +
                  "moov-last.m4a'"));
  // Nothing is an empty answer, Whole equals the length read before the damage, LessThanWhole lies
  // from 0 up to but not including it, and Exactly is the case's own `ms`.
  enum class Expect { Nothing, Whole, LessThanWhole, Exactly };
  // Keeps the leading share of the file, rounded down to whole bytes: a third of 1000 bytes leaves
  // 333.
  auto cut = [](double share) {
    return [share](Bytes& b) { b.resize(static_cast<std::size_t>(b.size() * share)); };
  };
  auto cutTo = [](std::size_t n) { return [n](Bytes& b) { b.resize(n); }; };
  // STREAMINFO's rate, channels, bits and total samples: at 8 + 10.
  auto streamInfo = [](std::uint64_t packed) {
    // The eight bytes hold, from the top, 20 bits of rate, 3 of channels less one, 5 of bits per
    // sample less one and 36 of total samples. So 44100 << 44 sets the rate and 0x1F << 36 sets 32
    // bits per sample, with the total left at 0.
    return [packed](Bytes& b) {
      // FLAC stores numbers with the high byte first, so i = 0 takes the top byte (a shift by 56)
      // and i = 7 the lowest. Offset 18 is 4 bytes of "fLaC", 4 of block header and 10 into
      // STREAMINFO.
      for (int i = 0; i < 8; ++i) b[18 + i] = static_cast<std::uint8_t>(packed >> (56 - 8 * i));
    };
  };
  auto zeroAfter = [](const char* marker, std::size_t offset, std::size_t n) {
    return [=](Bytes& b) {
      // Goes through every occurrence, since an MP4 has one mdhd box per track. Searching on from
      // at + 1 keeps the loop from finding the same marker again.
      for (std::size_t at = find(b, marker); at < b.size(); at = find(b, marker, at + 1))
        std::memset(b.data() + at + offset, 0, n);
    };
  };
  // `damage` changes the bytes in place after the whole file has been measured with the same
  // reader. The files must therefore be readable when undamaged, even where the case expects
  // nothing afterwards.
  struct Case {
    const char* what;
    const char* file;
    Reader reader;
    std::function<void(Bytes&)> damage;
    Expect expect;
    std::int64_t ms = 0;  // for Exactly
  } cases[] = {
      {"FLAC cut inside STREAMINFO", "tone.flac", &desktop::flacLengthMs, cutTo(30),
       Expect::Nothing},
      {"FLAC cut to a third: its header counts the whole", "tone.flac", &desktop::flacLengthMs,
       cut(1 / 3.0), Expect::Whole},
      {"FLAC with a rate of 0", "tone.flac", &desktop::flacLengthMs, streamInfo(0x0000000F00012345),
       Expect::Nothing},
      {"FLAC with no total of samples", "tone.flac", &desktop::flacLengthMs,
       streamInfo(std::uint64_t{44100} << 44 | std::uint64_t{0x1F} << 36), Expect::Nothing},
      {"FLAC claiming the most samples at 1 Hz", "tone.flac", &desktop::flacLengthMs,
       streamInfo(std::uint64_t{1} << 44 | 0xFFFFFFFFFull), Expect::Exactly, 0xFFFFFFFFFll * 1000},
      {"FLAC after an ID3v2 tag that claims 256 MB", "tone.flac", &desktop::flacLengthMs,
       [](Bytes& b) {
         // An ID3v2 size has 7 bits in each byte, so four times 0x7F is 2^28 - 1 = 268435455
         // bytes, far more than the file holds. The reader must still find the FLAC header right
         // after the tag's ten bytes.
         const char tag[] = "ID3\x04\x00\x00\x7F\x7F\x7F\x7F";
         // The array has an eleventh byte, the literal's closing zero, which must stay out of the
         // file.
         b.insert(b.begin(), tag, tag + 10);
       },
       Expect::Whole},
      {"Ogg Vorbis cut to a half", "tone.ogg", &desktop::oggLengthMs, cut(0.5),
       Expect::LessThanWhole},
      {"Opus whose last page fails its checksum", "tone.opus", &desktop::oggLengthMs,
       [](Bytes& b) { b.back() ^= 0x55; }, Expect::LessThanWhole},
      {"Ogg whose first page fails its checksum", "tone.ogg", &desktop::oggLengthMs,
       [](Bytes& b) { b[40] ^= 0x55; }, Expect::Nothing},
      {"Ogg cut inside its first page", "tone.opus", &desktop::oggLengthMs, cutTo(40),
       Expect::Nothing},
      {"Ogg whose first page is followed by a megabyte of page markers", "tone.ogg",
       &desktop::oggLengthMs,
       [](Bytes& b) {
         // The search starts at 4 to pass over the first page's own marker at offset 0.
         const std::size_t second = find(b, "OggS", 4);
         b.resize(second);
         // 2^18 rounds of 5 bytes make 1310720 bytes: each looks like the start of a page, and
         // none is a whole one.
         for (int i = 0; i < (1 << 18); ++i) b.insert(b.end(), {'O', 'g', 'g', 'S', 0});
       },
       Expect::Nothing},
      {"WMA whose first header object claims almost 2^64 bytes", "tone.wma", &asfHeaderLengthMs,
       [](Bytes& b) {
         // An ASF header has 30 bytes before its first object, and an object's size follows its
         // 16-byte identifier. The size is little-endian, so 0xF0 goes in the lowest byte and the
         // value is 2^64 - 16; adding it to an offset would wrap around.
         for (int i = 0; i < 8; ++i) b[30 + 16 + i] = i == 0 ? 0xF0 : 0xFF;
       },
       Expect::Nothing},
      {"WMA whose preroll is longer than any play", "tone.wma", &asfHeaderLengthMs,
       [](Bytes& b) {
         // These are the leading bytes of the identifier of the file properties object. None of
         // them is zero, which find() needs.
         const std::size_t properties = find(b, "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11");
         // The preroll is the 8-byte field at offset 80 of that object. ASF counts it within the
         // play duration, so taking it away must stop at 0 and not wrap or turn negative.
         std::memset(b.data() + properties + 80, 0xFF, 8);
       },
       Expect::Exactly, 0},
      {"MP4 cut before its movie box", "moov-last.m4a", &desktop::mp4LengthMs, cut(0.5),
       Expect::Nothing},
      {"MP4 cut after its movie box: its headers count the whole", "aac.mp4", &desktop::mp4LengthMs,
       cut(0.5), Expect::Whole},
      {"MP4 whose first box claims more than the file", "aac.m4a", &desktop::mp4LengthMs,
       [](Bytes& b) { b[0] = b[1] = b[2] = b[3] = 0xFF; }, Expect::Nothing},
      {"MP4 whose movie box hides after a hundred thousand empty boxes", "aac.mp4",
       &desktop::mp4LengthMs,
       [](Bytes& b) {
         // A box's 4-byte size stands before its type, so the box begins 4 bytes ahead of the text
         // found.
         const std::size_t afterType = find(b, "moov") - 4;
         Bytes empty;
         // Each empty box is a bare 8-byte header whose size field says 8, which makes 800000
         // bytes to step over. The case expects the reader to give up before it reaches the movie
         // box.
         for (int i = 0; i < 100000; ++i)
           empty.insert(empty.end(), {0, 0, 0, 8, 'f', 'r', 'e', 'e'});
         b.insert(b.begin() + static_cast<std::ptrdiff_t>(afterType), empty.begin(), empty.end());
       },
       Expect::Nothing},
      {"MP4 without a time scale in any header", "aac.mp4", &desktop::mp4LengthMs,
       [&](Bytes& b) {
         // From the type text, the time scale lies after 4 bytes of type, 4 of version and flags,
         // and two 4-byte times: offset 16 in a version 0 header. Both kinds of header are
         // cleared, so that neither can stand in for the other and a division by 0 would show.
         zeroAfter("mvhd", 4 + 4 + 8, 4)(b);
         zeroAfter("mdhd", 4 + 4 + 8, 4)(b);
       },
       Expect::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = bytesOf(f + c.file);
    // The cases write at fixed offsets near the start, such as b[40], and cut to 30 or 40 bytes;
    // the file must be longer than that.
    ASSERT_GT(bytes.size(), 1000u);
    // Measured before the damage: it proves that the reader knows the format and gives Whole and
    // LessThanWhole their yardstick.
    const auto whole = lengthOf(c.reader, bytes);
    ASSERT_TRUE(whole);
    c.damage(bytes);
    const auto got = lengthOf(c.reader, bytes);
    switch (c.expect) {
      case Expect::Nothing:
        // The streamed value is read only when the check fails, which is when `got` holds one.
        EXPECT_FALSE(got) << *got;
        break;
      case Expect::Whole:
        EXPECT_EQ(got, whole);
        break;
      case Expect::LessThanWhole:
        ASSERT_TRUE(got);
        EXPECT_GE(*got, 0);
        EXPECT_LT(*got, *whole);
        break;
      case Expect::Exactly:
        // An empty answer compares unequal to any number, so a missing length fails here even
        // where `ms` is 0.
        EXPECT_EQ(got, c.ms);
        break;
    }
  }
}

}  // namespace
}  // namespace desktop_test
