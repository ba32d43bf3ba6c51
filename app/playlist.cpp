/*
 * Fills, replaces, saves and restores the playlist in the player state. OPENFILES turns the user's
 * choice into files with measured lengths, and replaceList swaps them in. SAVEMRU writes the list
 * to the INI file, and restorePlaylist reads it back, noting the entries that have no length for
 * measureUnmeasured to fill in later. Throughout, AFILES and ADURATION must stay parallel, since
 * other routines use one index for both.
 */
#include "app/playlist.h"

#include <algorithm>

#include "app/file_names.h"
#include "app/list_building.h"
#include "app/list_sources.h"
#include "app/main_form.h"
#include "app/mci.h"
#include "app/one_dialog.h"
#include "app/playback.h"
#include "app/player_state.h"
#include "app/save_failure.h"
#include "app/stored_playlist.h"
#include "app/track_label.h"
#include "app/tray_menu.h"
#include "app/volume.h"
#include "framework/services/file_dialog.h"
#include "framework/services/ini.h"
#include "framework/services/player_control.h"
#include "framework/services/shell.h"
#include "framework/tray/properties.h"
#include "platform/portable/media_formats.h"
#include "runtime/callchain.h"

namespace sonvel {

using runtime::List;
using runtime::Value;

namespace {

// The Open dialog's audio patterns: those of the formats this build plays, as
// the system's MCI plays "*.mp3;*.wma;*.wav;*.mid".
std::string audioFilePatterns() {
  // Each format is tried by a pattern used as a file name: the extension "mp3" is asked about as
  // "*.mp3".
  return portable::openDialogPatterns([](const portable::MediaFormat& format) {
    return platform::os().playsFileNamed("*." + std::string(format.extension));
  });
}

}  // namespace

bool OPENFILES() {
  TVX_ROUTINE("OPENFILES");
  if (dialogShownAlready()) return false;
  platform::PathStyle style = tvx::pathRules().style;
  std::string initialFolder = dialogStartFolder(platform::os().currentFolder(), style);
  Value chosen;
  {
    // The mark lasts only while GETFILE runs, so the measuring below does not count as a shown
    // dialog.
    ShownDialog shown;
    chosen = tvx::GETFILE(List{Value(List{"Audio Files", audioFilePatterns()}),
                               Value(List{"Playlists", "*.m3u;*.m3u8;*.pls"})},
                          "Select a File(s)", initialFolder, true, false);
  }
  std::vector<std::string> paths;
  // Without a usable path the list of files stays empty, and the function returns before it
  // touches the loaded list.
  for (const Value& path : chosen.list()) {
    if (path.isText() && !path.text().empty()) paths.push_back(path.text());
  }
  std::sort(paths.begin(), paths.end(), bytewiseLess);
  // A playlist's entries take its place in the sorted choice, in their own order.
  ListSources sources(style);
  for (const std::string& path : paths) sources.addChosen(path);
  std::vector<std::string> files = sources.take();
  if (files.empty()) return false;

  // Measured before anything changes: a track that plays goes on playing meanwhile.
  auto lengths = measuredLengths(files);
  if (!lengths) return false;  // a list chosen meanwhile took its place
  listChosen();
  replaceList(std::move(files), std::move(*lengths));
  return true;
}

// Expects one length per file, as PLAYAUDIOFILE indexes ADURATION without a check. It starts
// nothing: PLAYFILES, for one, calls PLAYAUDIOFILE itself once OPENFILES is back.
void replaceList(std::vector<std::string> files, std::vector<std::string> lengths) {
  PlayerState& s = state();
  s.AFILES = std::move(files);
  s.ADURATION = std::move(lengths);
  // The open device plays a track of the old list. Closing it zeroes NDEVICE, so a late
  // notification from it is not taken for the end of a track in the new list.
  closeDevice();
  s.NCURITEM = 1;
  BUILDMENU();
  // From "STOP" the next PLAYFILES starts the current item; "PAUSE" or "PLAY" would make it send a
  // command to the device just closed.
  state().CCOMMAND = "STOP";
  showTray("STOP", "Stop");
}

// Loads the file into a player control of zero size on the main form, reads the control's Length
// and turns it into a length text. The main form must therefore exist first.
std::string GETMP3DURATION(const std::string& fileName) {
  TVX_ROUTINE("GETMP3DURATION");
  tvx::DEFINEPLAYER({.name = "Play_1",
                     .form = kMainForm,
                     .file = fileName,
                     .col = 0,
                     .row = 0,
                     .width = 0,
                     .height = 0,
                     .noAutoSizeWindow = false,
                     .noAutoSizeMovie = false,
                     .noErrorDialog = false,
                     .noMenu = false,
                     .noOpen = false,
                     .noPlaybar = false,
                     .showAll = false,
                     .showMode = false,
                     .showName = false,
                     .showPos = false});
  std::int64_t length = tvx::GETPROPERTY(kMainForm, "Play_1", "Length").whole();
  // The same control name serves each file, so this one is released before the next is defined.
  tvx::DOMETHOD(kMainForm, "Play_1", "Release");
  return lengthText(length);
}

void SAVEMRU() {
  TVX_ROUTINE("SAVEMRU");
  const PlayerState& s = state();
  // An empty list writes nothing at all, so the stored list stays, and a changed shuffle setting
  // or volume is not saved here either.
  if (s.AFILES.empty()) return;
  List files(s.AFILES.begin(), s.AFILES.end());
  List lengths(s.ADURATION.begin(), s.ADURATION.end());
  tvx::BEGININI(s.CINIFILE);
  tvx::SETINI("MRU", "Files", files);
  tvx::SETINI("MRU", "Duration", lengths);
  tvx::SETINI("MRU", "Folder", tvx::CFILEPATH(s.AFILES.front()));
  tvx::SETINI("MRU", "Item", s.NCURITEM);
  tvx::SETINI("Options", "Shuffle", s.LSHUFFLE);
  saveVolume();
  // The values reach the file together; a save that failed leaves the old file.
  const tvx::IniSaved saved = tvx::ENDINI();
  if (!saved.saved) tellSaveFailure(saved.file, saved.reason);
}

// `startFolder` goes in as the default and comes out as the stored folder, if there is one.
// Entries are appended, so this counts on the empty list that createState leaves.
void restorePlaylist(std::string& startFolder) {
  PlayerState& s = state();
  tvx::BEGININI(s.CINIFILE);
  Value storedFiles = tvx::GETINI("MRU", "Files", Value(), List{});
  Value storedLengths = tvx::GETINI("MRU", "Duration", Value(), List{});
  Value folder = tvx::GETINI("MRU", "Folder", Value(), startFolder);
  Value item = tvx::GETINI("MRU", "Item", Value(), s.NCURITEM);
  // The present setting is the default, so a file without this entry changes nothing.
  Value shuffle = tvx::GETINI("Options", "Shuffle", s.LSHUFFLE, s.LSHUFFLE);
  tvx::ENDINI();

  startFolder = folder.text();
  s.LSHUFFLE = shuffle.isTrue();
  StartupValues& start = startup();
  std::vector<std::string> stored;
  stored.reserve(storedFiles.list().size());
  for (const Value& file : storedFiles.list()) stored.push_back(file.isText() ? file.text() : "");
  platform::os().lookAhead(stored, false);  // each is asked about next: is it there
  for (KeptEntry& entry : keptEntries(storedFiles.list(), storedLengths.list(), fileExists)) {
    // Taken before the push, the size is the new entry's own index: with two entries kept so far,
    // the third is noted as 2.
    if (!entry.length) start.unmeasured.push_back(s.AFILES.size());
    s.AFILES.push_back(std::move(entry.file));
    // The placeholder keeps ADURATION parallel to AFILES until measureUnmeasured replaces it.
    s.ADURATION.push_back(entry.length.value_or("0'00"));
  }
  // An item that is not a number goes in as 0. The count is that of the entries kept, which can be
  // lower than the number stored.
  s.NCURITEM = restoredItem(item.isNumber() ? item.whole() : 0, s.AFILES.size());
}

void measureUnmeasured() {
  PlayerState& s = state();
  std::vector<std::string> files;
  for (std::size_t index : startup().unmeasured) {
    // The indexes date from the restore, so one beyond the end of the present list is skipped.
    if (index < s.AFILES.size()) files.push_back(s.AFILES[index]);
  }
  // The platform hears of all the files before they are measured one by one; here the flag is
  // true, whereas the check for existence passes false.
  platform::os().lookAhead(files, true);
  for (std::size_t index : startup().unmeasured) {
    if (index < s.AFILES.size()) s.ADURATION[index] = GETMP3DURATION(s.AFILES[index]);
  }
  // A second call then has nothing left to measure.
  startup().unmeasured.clear();
}

}  // namespace sonvel
