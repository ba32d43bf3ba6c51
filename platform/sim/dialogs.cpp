// Dialogs, boxes and the shell, files dropped on windows and help requests:
// answers come from the script, calls are recorded.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/constants.h"
#include "platform/sim/sim_state.h"

namespace sim {
namespace {

using State = SimPlatform::State;

// Cuts at the last slash: "/m/a.mp3" gives "/m", "/a.mp3" gives "/" and "a.mp3" gives an empty
// folder. The root is a case of its own because its folder text is the slash itself.
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The buttons of a box, in order, by its type (the low four bits of the style).
std::vector<int> buttonsOf(std::uint32_t style) {
  constexpr int ok = 1, cancel = 2, abort = 3, retry = 4, ignore = 5, yes = 6, no = 7;
  switch (style & 0xF) {
    case 1:
      return {ok, cancel};
    case 2:
      return {abort, retry, ignore};
    case 3:
      return {yes, no, cancel};
    case 4:
      return {yes, no};
    case 5:
      return {retry, cancel};
    default:
      return {ok};
  }
}

// Writes the selection as the system does; false when it does not fit.
bool fillSelection(platform::OpenFileRequest& request, const std::vector<std::string>& files) {
  std::string text;
  std::uint16_t offset = 0, extension = 0;
  // One file, or no multi-select flag, gives a full path. Several give the folder, then the bare
  // names, each ended by a zero: /m/a.mp3 and /m/b.mp3 become "/m", "a.mp3", "b.mp3" and an empty
  // text, 16 bytes with offset 3. `files` must not be empty, as front() is read either way.
  const bool several = files.size() > 1 && (request.flags & platform::OFN_ALLOWMULTISELECT);
  if (several) {
    const std::string folder = folderOf(files.front());
    text = folder;
    text.push_back('\0');
    offset = static_cast<std::uint16_t>(text.size());
    for (const std::string& f : files) {
      text += nameOf(f);
      text.push_back('\0');
    }
  } else {
    text = files.front();
    const auto slash = text.rfind('/');
    offset = static_cast<std::uint16_t>(slash == std::string::npos ? 0 : slash + 1);
    const auto dot = text.rfind('.');
    // A dot before the file name belongs to a folder and does not count. For "/a.b/c" the dot at 2
    // lies before offset 5, so the extension points at the closing zero, index 6; for "/m/a.mp3"
    // it is 5.
    extension = static_cast<std::uint16_t>(dot == std::string::npos || dot < offset ? text.size()
                                                                                    : dot + 1);
  }
  text.push_back('\0');  // the empty text that ends the list, or the path's own end
  if (text.size() > request.file.size()) return false;
  std::fill(request.file.begin(), request.file.end(), '\0');
  std::memcpy(request.file.data(), text.data(), text.size());
  request.fileOffset = offset;
  request.fileExtension = extension;
  return true;
}

// Shown for its life; held ones wait in their modal loop until answered.
class Shown {
 public:
  // Enters the modal into s.modals as the innermost one, owned by the current process. The
  // destructor takes it out by pointer, so the list stays right even if modals end out of order.
  Shown(State& s, ToFrontRecord::Kind kind, std::optional<std::string> title, bool held)
      : s_(s), modal_(std::make_shared<OpenModal>()) {
    modal_->process = s.current->id;
    modal_->kind = kind;
    modal_->title = std::move(title);
    modal_->held = held;
    s.modals.push_back(modal_);
  }
  ~Shown() { std::erase(s_.modals, modal_); }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
  OpenModal& operator*() const { return *modal_; }
  OpenModal* operator->() const { return modal_.get(); }

 private:
  State& s_;
  std::shared_ptr<OpenModal> modal_;
};

// Uses up one requested hold, so two holdNextDialog() calls hold the next two dialogs and the
// third runs at once.
bool takeHold(int& toHold) {
  if (toHold == 0) return false;
  --toHold;
  return true;
}

// Searches from the newest modal back and skips answered ones, which stay in the list until their
// wait ends. Nested held dialogs are thus answered from the inside out.
std::shared_ptr<OpenModal> innermostHeld(const State& s, ToFrontRecord::Kind kind) {
  for (auto it = s.modals.rbegin(); it != s.modals.rend(); ++it) {
    if ((*it)->kind == kind && (*it)->held && !(*it)->answered) return *it;
  }
  return nullptr;
}

void answer(State& s, OpenModal& modal) {
  modal.answered = true;
  if (Context* c = s.find(modal.process)) c->modalWake = true;
}

}  // namespace

bool SimPlatform::getOpenFileName(platform::OpenFileRequest& request) {
  State& s = *state_;
  // The hold is taken as the dialog opens, and a held dialog leaves the queue of scripted answers
  // alone: its answer comes through answerHeldDialog().
  Shown shown(s, ToFrontRecord::Kind::Dialog, request.title, takeHold(s.dialogsToHold));
  DialogAnswer answer;
  if (shown->held) {
    s.record(DialogHeldRecord{s.current->id, request.title, request.initialDir});
    waitInModalLoop(*this, s, [&] { return shown->answered; });
    answer = std::move(shown->answer);
  } else {
    // Hands out the messages already queued, then goes on without waiting. With no scripted answer
    // the paths stay empty, which ends as a cancelled dialog.
    runModalLoop(*this, [] { return false; });
    if (!s.dialogAnswers.empty()) {
      answer = std::move(s.dialogAnswers.front());
      s.dialogAnswers.pop_front();
    }
  }
  Context& c = *s.current;
  DialogRecord record{c.id,           request.owner, request.title, request.initialDir,
                      request.filter, request.flags, false,         {},
                      shown->held};
  // The user can pick only files that exist, all from one folder.
  std::vector<std::string> files;
  for (const std::string& p : answer.paths) {
    const std::string full = absolutePath(c.cwd, p);
    std::error_code error;
    if ((request.flags & platform::OFN_FILEMUSTEXIST) &&
        !std::filesystem::is_regular_file(full, error)) {
      continue;
    }
    if (!files.empty() && folderOf(full) != folderOf(files.front())) continue;
    files.push_back(full);
    if (!(request.flags & platform::OFN_ALLOWMULTISELECT)) break;
  }
  // A cancelled dialog returns false with error 0; a selection too long for the buffer returns
  // false with FNERR_BUFFERTOOSMALL, which is how a caller tells them apart.
  request.error = 0;
  if (!files.empty() && !fillSelection(request, files)) {
    request.error = platform::FNERR_BUFFERTOOSMALL;
  } else if (!files.empty()) {
    record.accepted = true;
    record.files = files;
    // As in the system, picking a file moves the process's current folder unless the flag forbids
    // it, so later relative paths start from there.
    if (!(request.flags & platform::OFN_NOCHANGEDIR)) setCurrentFolder(folderOf(files.front()));
  }
  s.dialogs.push(record);
  s.record(record);
  return record.accepted;
}

int SimPlatform::messageBox(Window owner, const std::string& text, const std::string& title,
                            std::uint32_t style) {
  State& s = *state_;
  runModalLoop(*this, [] { return false; });
  const std::vector<int> buttons = buttonsOf(style);
  int answer = 0;
  if (!s.boxAnswers.empty()) {
    answer = s.boxAnswers.front();
    s.boxAnswers.pop_front();
  } else {
    // The default button's index sits in bits 8 to 11. Style 0x104 is Yes and No with index 1,
    // which answers 7; 0x204 asks for a third button that is not there and falls back to the
    // first, 6.
    const std::size_t defaultButton = (style >> 8) & 0xF;
    answer = buttons[defaultButton < buttons.size() ? defaultButton : 0];
  }
  s.boxes.push(MessageBoxRecord{s.current->id, owner, text, title, style, answer});
  s.record(s.boxes.back());
  return answer;
}

bool SimPlatform::shellAbout(Window owner, const std::string& appText, const std::string& otherText,
                             Icon icon) {
  State& s = *state_;
  Shown shown(s, ToFrontRecord::Kind::About, std::nullopt, takeHold(s.aboutsToHold));
  // Recorded before the wait, unlike a file dialog's final record, so an observer hears of the box
  // while it is still open. The icon's name is stored now and stays readable after the icon is
  // destroyed.
  s.abouts.push(AboutRecord{s.current->id, owner, appText, otherText, imageName(icon.value)});
  s.record(s.abouts.back());
  if (shown->held) {
    waitInModalLoop(*this, s, [&] { return shown->answered; });
  } else {
    runModalLoop(*this, [] { return false; });
  }
  return true;
}

// Looks for the newest modal of the calling process alone. messageBox() adds nothing to s.modals,
// so a message box by itself gives false.
bool SimPlatform::bringDialogToFront() {
  State& s = *state_;
  const ProcessId self = s.current->id;
  for (auto it = s.modals.rbegin(); it != s.modals.rend(); ++it) {
    if ((*it)->process != self) continue;
    s.record(ToFrontRecord{self, (*it)->kind, (*it)->title});
    return true;
  }
  return false;
}

std::intptr_t SimPlatform::shellExecute(Window owner, const std::optional<std::string>& operation,
                                        const std::optional<std::string>& file,
                                        const std::optional<std::string>& parameters,
                                        const std::optional<std::string>& folder, int show) {
  State& s = *state_;
  s.launches.push(
      ShellExecuteRecord{s.current->id, owner, operation, file, parameters, folder, show});
  s.record(s.launches.back());
  // ShellExecute reports success with values above 32; this fixed one reports it whatever was
  // asked.
  return 42;
}

// ---- Scripts and records ------------------------------------------------------

void SimPlatform::scriptDialog(DialogAnswer answer) {
  state_->dialogAnswers.push_back(std::move(answer));
}
void SimPlatform::scriptMessageBox(int answer) { state_->boxAnswers.push_back(answer); }

void SimPlatform::holdNextDialog() { ++state_->dialogsToHold; }
bool SimPlatform::dialogHeld() const {
  return innermostHeld(*state_, ToFrontRecord::Kind::Dialog) != nullptr;
}
// Does nothing when no dialog is held. The answer goes in before the flag is set, because the
// waiting getOpenFileName() moves it out once it sees the flag.
void SimPlatform::answerHeldDialog(DialogAnswer answer) {
  State& s = *state_;
  if (auto modal = innermostHeld(s, ToFrontRecord::Kind::Dialog)) {
    modal->answer = std::move(answer);
    sim::answer(s, *modal);
  }
}
void SimPlatform::holdNextAbout() { ++state_->aboutsToHold; }
bool SimPlatform::aboutHeld() const {
  return innermostHeld(*state_, ToFrontRecord::Kind::About) != nullptr;
}
void SimPlatform::closeHeldAbout() {
  State& s = *state_;
  if (auto modal = innermostHeld(s, ToFrontRecord::Kind::About)) sim::answer(s, *modal);
}

std::vector<DialogRecord> SimPlatform::dialogs() const { return state_->dialogs.all(); }
std::vector<MessageBoxRecord> SimPlatform::messageBoxes() const { return state_->boxes.all(); }
std::vector<AboutRecord> SimPlatform::aboutBoxes() const { return state_->abouts.all(); }
std::vector<ShellExecuteRecord> SimPlatform::launches() const { return state_->launches.all(); }

void SimPlatform::onRecord(std::function<void(const Recorded&)> observer) {
  state_->onRecord = std::move(observer);
}

// Drops the finished records, the menu trackings among them; scripted answers, holds still to be
// taken and help requests stay.
void SimPlatform::clearRecords() {
  State& s = *state_;
  s.dialogs.clear();
  s.boxes.clear();
  s.abouts.clear();
  s.launches.clear();
  s.trackings.clear();
}

// ---- Dropped files and help ------------------------------------------------

void SimPlatform::dropFiles(Window w, const std::vector<std::string>& paths) {
  // The handle is a running number that travels as the message's WParam. The paths stay under it
  // until finishDrop(), so openDrops() counts the drops a receiver has not finished.
  const std::uintptr_t drop = state_->nextDrop++;
  state_->drops[drop] = paths;
  postMessage(w, platform::WM_DROPFILES, drop, 0);
}

std::size_t SimPlatform::openDrops() const { return state_->drops.size(); }

std::vector<std::string> SimPlatform::droppedFiles(std::uintptr_t drop) {
  auto it = state_->drops.find(drop);
  return it == state_->drops.end() ? std::vector<std::string>{} : it->second;
}

void SimPlatform::finishDrop(std::uintptr_t drop) { state_->drops.erase(drop); }

bool SimPlatform::winHelp(Window w, const std::string& file, std::uint32_t command,
                          std::uintptr_t data) {
  state_->helpRequests.push({w, file, command, data});
  return true;
}

std::vector<SimPlatform::HelpRequest> SimPlatform::helpRequests() const {
  return state_->helpRequests.all();
}

}  // namespace sim
