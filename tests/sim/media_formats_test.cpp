// The table of media formats, and the lists the build makes from it.
#include "platform/portable/media_formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using portable::Build;

std::string joined(const std::vector<std::string>& items, const char* between) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
  return text;
}

std::string windowsDialogPatterns() {
  return portable::openDialogPatterns(
      [](const portable::MediaFormat& format) { return format.playedBy(Build::Windows); });
}

TEST(MediaFormats, EachBuildFindsItsRowsByExtensionWhateverTheCase) {
  struct Case {
    const char* path;
    Build build;
    const char* device;  // "" for no row
  };
  const Case cases[] = {
      {"/music/a.mp3", Build::Windows, "mpegvideo"}, {"/music/A.WMA", Build::Desktop, "mpegvideo"},
      {"a.b.Wav", Build::Windows, "waveaudio"},      {"x.MIDI", Build::Desktop, "sequencer"},
      {"x.rmi", Build::Windows, "sequencer"},        {"x.ogg", Build::Windows, ""},
      {"/music.mp3/track", Build::Desktop, ""},      {"x.mp3.", Build::Desktop, ""},
  };
  for (const Case& c : cases) {
    const portable::MediaFormat* format =
        portable::mediaFormatOf(c.path, platform::PathStyle::Posix, c.build);
    EXPECT_EQ(format ? format->mciDevice : "", c.device) << c.path;
  }
}

// The Open dialog's "Audio Files" of the Windows build are the system's four.
TEST(MediaFormats, ListsMadeFromTheTable) {
  EXPECT_EQ(windowsDialogPatterns(), "*.mp3;*.wma;*.wav;*.mid");
  EXPECT_EQ(joined(portable::mimeTypesPlayedBy(Build::Desktop), " "),
            "audio/mpeg audio/x-ms-wma audio/x-wav audio/wav audio/midi audio/x-midi");
}

// cmake/media_formats.cmake reads the same rows for the files it makes.
TEST(MediaFormats, TheConfigureStepReadsTheSameRows) {
  std::string patterns;
  for (std::istringstream in(SONVEL_WINDOWS_DIALOG_EXTENSIONS); in;) {
    std::string extension;
    if (in >> extension) patterns += (patterns.empty() ? "*." : ";*.") + extension;
  }
  EXPECT_EQ(patterns, windowsDialogPatterns());
  EXPECT_EQ(SONVEL_DESKTOP_MIME_TYPES, joined(portable::mimeTypesPlayedBy(Build::Desktop), " "));

  std::ifstream entry(SONVEL_DESKTOP_ENTRY);
  std::string line, mimeLine;
  while (std::getline(entry, line))
    if (line.rfind("MimeType=", 0) == 0) mimeLine = line;
  EXPECT_EQ(mimeLine, "MimeType=" + joined(portable::mimeTypesPlayedBy(Build::Desktop), ";") + ";");
}

}  // namespace
