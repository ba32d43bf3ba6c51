// The table of media formats, and the lists the build makes from it.
#include "platform/portable/media_formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using portable::Build;

// The separator goes in front of an item once the text has content, so the first item gets none
// and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items, const char* between) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
  return text;
}

// Used by two tests, so the literal list and the list read at configure time are held against the
// same call.
std::string windowsDialogPatterns() {
  return portable::openDialogPatterns(
      [](const portable::MediaFormat& format) { return format.playedBy(Build::Windows); });
}

TEST(MediaFormats, EachBuildFindsItsRowsByExtensionWhateverTheCase) {
  struct Case {
    const char* path;
    Build build;
    const char* row;     // its extension, "" for none
    const char* device;  // "" for none
  };
  // What follows the last dot of the file name counts: "a.b.Wav" is wav, "x.mp3." has nothing
  // there, and the dot in "/music.mp3/track" belongs to a folder. A row may exist without a
  // device, as opus does in the desktop build.
  const Case cases[] = {
      {"/music/a.mp3", Build::Windows, "mp3", "mpegvideo"},
      {"/music/A.WMA", Build::Desktop, "wma", "mpegvideo"},
      {"a.b.Wav", Build::Windows, "wav", "waveaudio"},
      {"x.MIDI", Build::Desktop, "midi", "sequencer"},
      {"x.rmi", Build::Windows, "rmi", "sequencer"},
      {"x.ogg", Build::Windows, "", ""},
      {"x.Opus", Build::Desktop, "opus", ""},
      {"/music/x.m4a", Build::Desktop, "m4a", ""},
      {"/music.mp3/track", Build::Desktop, "", ""},
      {"x.mp3.", Build::Desktop, "", ""},
  };
  for (const Case& c : cases) {
    const portable::MediaFormat* format =
        portable::mediaFormatOf(c.path, platform::PathStyle::Posix, c.build);
    // A null result means that the build has no row for the file; it is mapped to "" so that it
    // can be compared with the table.
    EXPECT_EQ(format ? format->extension : "", c.row) << c.path;
    EXPECT_EQ(format ? format->mciDevice : "", c.device) << c.path;
  }
}

// The Open dialog's "Audio Files" of the Windows build are the system's four;
// the desktop build adds what GStreamer plays.
TEST(MediaFormats, ListsMadeFromTheTable) {
  // An rmi file finds a row in this build, yet *.rmi is not among the patterns, so being playable
  // does not by itself put an extension in the dialog.
  EXPECT_EQ(windowsDialogPatterns(), "*.mp3;*.wma;*.wav;*.mid");
  EXPECT_EQ(portable::openDialogPatterns([](const portable::MediaFormat& format) {
              return format.playedBy(Build::Desktop);
            }),
            "*.mp3;*.wma;*.wav;*.mid;*.flac;*.ogg;*.opus;*.m4a;*.mp4");
  EXPECT_EQ(joined(portable::mimeTypesPlayedBy(Build::Windows), " "),
            "audio/mpeg audio/x-ms-wma audio/x-wav audio/wav audio/midi audio/x-midi");
  EXPECT_EQ(joined(portable::mimeTypesPlayedBy(Build::Desktop), " "),
            "audio/mpeg audio/x-ms-wma audio/x-wav audio/wav audio/midi audio/x-midi audio/flac "
            "audio/x-flac audio/ogg audio/x-vorbis+ogg audio/x-opus+ogg audio/mp4 audio/x-m4a");
}

// cmake/media_formats.cmake reads the same rows for the files it makes.
TEST(MediaFormats, TheConfigureStepReadsTheSameRows) {
  std::string patterns;
  // The loop has no step: the failed read after the last word makes the stream test false and ends
  // it. "mp3 wma" becomes "*.mp3;*.wma".
  for (std::istringstream in(SONVEL_WINDOWS_DIALOG_EXTENSIONS); in;) {
    std::string extension;
    if (in >> extension) patterns += (patterns.empty() ? "*." : ";*.") + extension;
  }
  EXPECT_EQ(patterns, windowsDialogPatterns());
  EXPECT_EQ(SONVEL_DESKTOP_MIME_TYPES, joined(portable::mimeTypesPlayedBy(Build::Desktop), " "));

  // A file that cannot be opened yields no lines, so mimeLine stays empty and the comparison below
  // fails.
  std::ifstream entry(SONVEL_DESKTOP_ENTRY);
  std::string line, mimeLine;
  while (std::getline(entry, line))
    if (line.rfind("MimeType=", 0) == 0) mimeLine = line;
  // The entry's list closes with a semicolon after the last type, which joined() does not add.
  EXPECT_EQ(mimeLine, "MimeType=" + joined(portable::mimeTypesPlayedBy(Build::Desktop), ";") + ";");
}

}  // namespace
