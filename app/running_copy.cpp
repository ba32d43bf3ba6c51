/*
 * Holds both ends of a handover between two starts of the player. The second start expands its
 * names and sends them; the running copy checks and queues them in takeHandedFiles and posts
 * itself a message, so the sender has its answer before the files are measured. makeHandedLists
 * then works through the queue, but not while the start's own list or another one is being built.
 * afterListBuilt posts the message again when such a build is over.
 */
#include "app/running_copy.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "app/file_names.h"
#include "app/list_building.h"
#include "app/list_sources.h"
#include "app/main_form.h"
#include "app/playback.h"
#include "app/player_state.h"
#include "app/playlist.h"
#include "app/tray_menu.h"
#include "framework/core/registry.h"
#include "framework/services/handover.h"
#include "framework/services/shell.h"
#include "runtime/process.h"

namespace sonvel {
namespace {

struct HandedLists {
  std::deque<tvx::HandedFiles> waiting;
  bool started = false;  // the start's own list is made
  // True while makeHandedLists is in its loop, so that a message handled during the measuring does
  // not start a second one.
  bool making = false;
};

HandedLists& handed() { return runtime::processLocal<HandedLists>(); }

void postListMessage() {
  platform::os().postMessage(tvx::registry().MainWindowHandle, kHandedListMessage, 0, 0);
}

void afterListBuilt() {
  const HandedLists& h = handed();
  // While the loop is making lists no message is needed: it takes whatever is still waiting.
  if (h.started && !h.making && !h.waiting.empty()) postListMessage();
}

// Taken as the Open dialog's choice is taken, or after the list without
// interrupting it (a list that was empty starts with its first new file).
void make(const tvx::HandedFiles& request) {
  std::vector<std::string> files;
  for (const std::string& file : request.files) {
    // A file may have gone since the request was accepted, so each is looked up again.
    if (fileExists(file)) files.push_back(file);
  }
  if (files.empty()) return;
  auto lengths = measuredLengths(files);
  if (!lengths) return;  // a list chosen in the Open dialog meanwhile took its place
  // Read before the names are moved out of files below.
  const std::string folder = tvx::CFILEPATH(files.front());
  if (!request.enqueue) {
    replaceList(std::move(files), std::move(*lengths));
    tvx::SETCURRENTFOLDER(folder);
    PLAYFILES();
    return;
  }
  PlayerState& s = state();
  // Must be read before the insert, which makes the list non-empty.
  const bool wasEmpty = s.AFILES.empty();
  s.AFILES.insert(s.AFILES.end(), std::make_move_iterator(files.begin()),
                  std::make_move_iterator(files.end()));
  // Names and lengths are matched by index, so both lists have to grow by the same entries.
  s.ADURATION.insert(s.ADURATION.end(), std::make_move_iterator(lengths->begin()),
                     std::make_move_iterator(lengths->end()));
  if (wasEmpty) s.NCURITEM = 1;
  BUILDMENU();
  if (wasEmpty) {
    tvx::SETCURRENTFOLDER(folder);
    PLAYFILES();
  }
}

}  // namespace

void handToRunningCopy(const CommandLine& line, const std::string& programFolder) {
  auto& os = platform::os();
  if (line.names.empty()) return os.consoleLine("sonvel: already running");
  ListSources sources(tvx::pathRules().style);
  const std::string currentFolder = os.currentFolder();
  for (const std::string& name : line.names)
    sources.addArgument(name, programFolder, currentFolder);
  // Also the text for a refusal, which the running copy gives when it can play none of the files.
  std::string reason = "no file to play";
  if (!sources.files().empty()) {
    switch (tvx::HANDOVERFILES(kMainForm, {line.enqueue, sources.take()})) {
      case tvx::HandOverResult::Taken:
        return;
      case tvx::HandOverResult::Refused:
        break;
      case tvx::HandOverResult::TooLarge:
        reason = "the list is too large to hand over";
        break;
      case tvx::HandOverResult::Unreachable:
        reason = "the running copy did not answer";
        break;
    }
  }
  os.consoleLine("sonvel: already running; nothing was taken (" + reason + ")");
}

platform::LResult takeHandedFiles(platform::LParam lParam) {
  auto request = tvx::HANDEDFILES(lParam);
  if (!request) return 0;
  auto& os = platform::os();
  const platform::PathStyle style = tvx::pathRules().style;
  std::vector<std::string> files;
  for (const std::string& file : request->files) {
    std::string path = normalisedPath(file, style);
    // A relative path is dropped: it would be taken against this copy's current folder, not the
    // sender's.
    if (isAbsolutePath(path, style)) files.push_back(std::move(path));
  }
  // One playable file is enough for the whole request to be accepted.
  const bool playable = std::any_of(files.begin(), files.end(), [&](const std::string& file) {
    return os.playsFileNamed(file) && fileExists(file);
  });
  if (!playable) return 0;
  request->files = std::move(files);
  HandedLists& h = handed();
  h.waiting.push_back(std::move(*request));
  // The message posted below may arrive during a build and do nothing; this callback then posts
  // another.
  onListBuilt(&afterListBuilt);
  postListMessage();
  return 1;
}

void makeHandedLists() {
  HandedLists& h = handed();
  if (!h.started || h.making || buildingList()) return;
  // The destructor clears the flag however the loop is left, even by an exception; otherwise no
  // later request would be made.
  struct Making {
    Making() { handed().making = true; }
    ~Making() { handed().making = false; }
  } making;
  while (!h.waiting.empty()) {
    // Taken off the queue before it is made, as new requests may be added during the measuring.
    // The loop picks those up too.
    tvx::HandedFiles request = std::move(h.waiting.front());
    h.waiting.pop_front();
    make(request);
  }
}

void startListed() {
  // Set first, because afterListBuilt posts nothing until it is true.
  handed().started = true;
  afterListBuilt();
}

}  // namespace sonvel
