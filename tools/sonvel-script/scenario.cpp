/*
 * Turns script lines into actions on a simulated platform and prints what a user would notice.
 * run() finds the handler for a line's first word, calls it, then lets the simulation settle, so
 * the next command meets an idle program. Output comes by two routes: show commands read the state
 * on demand, while the callbacks set in the constructor print dialogs, boxes, console text and
 * process ends as they happen. Commands such as click, menu and show act on the process in
 * instance_; a start while that one runs makes a second instance. cd and env store settings that
 * the next start passes on.
 */
#include "tools/sonvel-script/scenario.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "app/player_state.h"
#include "app/program.h"
#include "framework/core/registry.h"
#include "platform/constants.h"
#include "platform/portable/media_commands.h"
#include "platform/portable/session_end.h"
#include "platform/sim/media_file.h"
#include "runtime/process.h"
#include "runtime/random.h"
#include "runtime/text.h"
#include "tools/sonvel-script/menu_text.h"

namespace script {
namespace {

namespace fs = std::filesystem;

// Being noreturn, it lets a handler test a value, call this, and use the value on the next line
// without a return between.
[[noreturn]] void fail(const ScriptLine& line, const std::string& message) {
  throw ScriptError{line.number, message};
}

// The limits leave out the command word itself. The line must hold at least that word, or the
// unsigned subtraction would wrap around.
void expectWords(const ScriptLine& line, std::size_t minimum, std::size_t maximum) {
  std::size_t arguments = line.words.size() - 1;
  if (arguments < minimum || arguments > maximum) {
    fail(line, "wrong number of arguments for " + line.words[0]);
  }
}

// The whole text has to be a number: "-5" is accepted, while "", "12ms", "+5" and a value beyond
// 64 bits give nullopt.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Replaces what the file held and creates missing parent folders first. A failure is silent: the
// folder error is dropped and a stream that did not open writes nothing.
void writeText(const std::string& path, const std::string& text) {
  std::error_code ignored;
  fs::create_directories(fs::path(path).parent_path(), ignored);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A word with a numbered range, "Track {01..70}.mp3", stands for one word per
// number, written with as many digits as the range's first number; any other
// word stands for itself.
std::vector<std::string> numberedWords(const ScriptLine& line, const std::string& word) {
  // Each search starts where the one before it ended, and a start of npos finds nothing, so one
  // missing part makes the word literal. For "Track {01..03}.mp3" the positions are 6, 9 and 13,
  // the bounds "01" and "03", and the result Track 01.mp3 to Track 03.mp3. Only the first range is
  // expanded.
  const std::size_t open = word.find('{');
  const std::size_t dots = word.find("..", open);
  const std::size_t close = word.find('}', dots);
  if (open == std::string::npos || dots == std::string::npos || close == std::string::npos)
    return {word};
  const std::string firstText = word.substr(open + 1, dots - open - 1);
  const auto first = wholeNumber(firstText);
  const auto last = wholeNumber(word.substr(dots + 2, close - dots - 2));
  // Once braces and dots are there the word is no longer taken literally, so {a..b} or {3..1}
  // stops the script, while {3..3} gives a single word.
  if (!first || !last || *first < 0 || *last < *first) fail(line, "a range wants {FIRST..LAST}");
  std::vector<std::string> words;
  for (std::int64_t n = *first; n <= *last; ++n) {
    std::string digits = std::to_string(n);
    // Pads but never cuts: {08..10} gives 08, 09, 10 and {8..10} gives 8, 9, 10.
    if (digits.size() < firstText.size()) digits.insert(0, firstText.size() - digits.size(), '0');
    words.push_back(word.substr(0, open) + digits + word.substr(close + 1));
  }
  return words;
}

// The command id of a tray menu item registered under `name` (letter case ignored).
bool itemHasName(const sim::MenuItemView& item, const std::string& name) {
  // The registry read here is that of the current process, so the caller must have the right
  // program current.
  const std::string wanted = runtime::upperAscii(name);
  for (const tvx::ControlRecord& control : tvx::registry().Controls) {
    if (!control.Deleted && control.Type == "MENU" && control.Id == static_cast<int>(item.id) &&
        runtime::upperAscii(control.Name) == wanted) {
      return true;
    }
  }
  return false;
}

// The line a user would see pop up for a record of the platform; "" for none.
std::string poppedUpLine(const sim::Recorded& record) {
  if (const auto* dialog = std::get_if<sim::DialogRecord>(&record)) {
    // A dialog that was held has already been announced with title and folder by its "waiting"
    // line, so its answer is printed without them: first dialog "Open" in /music: waiting, later
    // dialog answered: 2 files. An accepted dialog with no files also reads "cancel".
    std::string line = dialog->held ? std::string("dialog answered: ")
                                    : "dialog \"" + dialog->title.value_or("") + "\" in " +
                                          dialog->initialDir.value_or("") + ": ";
    std::size_t files = dialog->accepted ? dialog->files.size() : 0;
    return line + (files == 0 ? std::string("cancel") : std::to_string(files) + " files");
  }
  if (const auto* held = std::get_if<sim::DialogHeldRecord>(&record)) {
    return "dialog \"" + held->title.value_or("") + "\" in " + held->initialDir.value_or("") +
           ": waiting";
  }
  if (const auto* front = std::get_if<sim::ToFrontRecord>(&record)) {
    if (front->kind == sim::ToFrontRecord::Kind::About) return "about to front";
    return "dialog \"" + front->title.value_or("") + "\" to front";
  }
  if (const auto* box = std::get_if<sim::MessageBoxRecord>(&record)) {
    return "box \"" + escapeLineBreaks(box->title) + "\": " + escapeLineBreaks(box->text);
  }
  if (const auto* about = std::get_if<sim::AboutRecord>(&record)) {
    return "about \"" + escapeLineBreaks(about->appText) + "\" \"" +
           escapeLineBreaks(about->otherText) + "\"";
  }
  if (const auto* launch = std::get_if<sim::ShellExecuteRecord>(&record)) {
    return "launch " + escapeLineBreaks(launch->file.value_or("")) + " " +
           escapeLineBreaks(launch->parameters.value_or(""));
  }
  return "";  // menus are shown by `show menu`, not as they open
}

}  // namespace

// startFolder_ copies the member root_, because the parameter has been moved from by then; this
// relies on root_ being declared before it. The callbacks below capture this, so the object has to
// stay at one address.
Scenario::Scenario(Output& output, std::string root)
    : output_(output), root_(std::move(root)), startFolder_(root_) {
  platform::install(&sim_);
  sim_.onRecord([this](const sim::Recorded& record) {
    if (ending_) return;
    // Console text is handled apart from the pop-ups because it depends on showConsole_ and on
    // which process wrote it.
    if (const auto* console = std::get_if<sim::ConsoleRecord>(&record)) {
      return consoleLine(*console);
    }
    std::string line = poppedUpLine(record);
    if (!line.empty()) output_.line(line);
  });
  sim_.setSpecialFolder(platform::CSIDL_PERSONAL, root_ + "/docs");
  sim_.onProcessEnd([this](sim::ProcessId process, const sim::ExitStatus& status) {
    processEnded(process, status);
  });
}

Scenario::~Scenario() {
  // Set before anything else, so that the cancelled dialogs and ending processes below print
  // nothing through the callbacks.
  ending_ = true;
  // What still waits is cancelled and closed, as a user would before leaving.
  while (sim_.dialogHeld() || sim_.aboutHeld()) {
    // Cancelling lets the program run on, and it may then open another dialog or about box; hence
    // the settle and the loop until neither is held.
    if (sim_.dialogHeld()) sim_.answerHeldDialog(sim::DialogAnswer::cancel());
    if (sim_.aboutHeld()) sim_.closeHeldAbout();
    sim_.settle();
  }
  for (sim::ProcessId process : sim_.runningProcesses()) sim_.drop(process);
}

const std::map<std::string, Scenario::Handler>& Scenario::commands() {
  // Built once, on the first call. A new command needs its handler and an entry here, or run()
  // reports it as unknown.
  static const std::map<std::string, Handler> table = {
      {"media", &Scenario::media},   {"rm", &Scenario::rm},       {"put", &Scenario::put},
      {"cd", &Scenario::cd},         {"env", &Scenario::env},     {"start", &Scenario::start},
      {"click", &Scenario::click},   {"menu", &Scenario::menu},   {"dialog", &Scenario::dialog},
      {"random", &Scenario::random}, {"end", &Scenario::end},     {"wait", &Scenario::wait},
      {"exit", &Scenario::exit},     {"show", &Scenario::show},   {"signal", &Scenario::signal},
      {"key", &Scenario::key},       {"about", &Scenario::about}, {"console", &Scenario::console},
      {"link", &Scenario::link},
  };
  return table;
}

void Scenario::run(const ScriptLine& line) {
  // An unknown command, or a handler that throws, leaves through ScriptError before the settle
  // below.
  auto found = commands().find(line.words[0]);
  if (found == commands().end()) fail(line, "unknown command " + line.words[0]);
  (this->*found->second)(line);
  // Nothing happens between commands: the program runs until its queue is empty.
  sim_.settle();
}

std::string Scenario::substituted(const std::string& text) const {
  std::string result = text;
  const std::string marker = "<root>";
  // The search resumes behind the inserted root, so a root that itself contains the marker is not
  // expanded again and the loop ends. With root /tmp/r, "<root>/a <root>/b" becomes "/tmp/r/a
  // /tmp/r/b".
  for (std::size_t at = result.find(marker); at != std::string::npos;
       at = result.find(marker, at + root_.size())) {
    result.replace(at, marker.size(), root_);
  }
  return result;
}

std::string Scenario::pathArgument(const std::string& text) const {
  // The marker is replaced before the test for a leading slash, so "<root>/a" with root /tmp/r is
  // already absolute and does not get the root twice. "docs/a" becomes /tmp/r/docs/a, and an empty
  // text means the root itself.
  std::string path = substituted(text);
  if (!path.empty() && path[0] == '/') return path;
  return path.empty() ? root_ : root_ + "/" + path;
}

// Asks the simulation as well as instance_, so a stored id whose process is gone counts as none.
// Handlers that get nullopt do nothing or print a "none" line; they do not fail the script.
std::optional<sim::ProcessId> Scenario::runningInstance() const {
  if (instance_ && sim_.running(*instance_)) return instance_;
  return std::nullopt;
}

// Shown once `console on` asks for it: what a user sees in the terminal.
void Scenario::consoleLine(const sim::ConsoleRecord& record) {
  if (!showConsole_) return;
  // During the first start instance_ is not set yet, so startingFirst_ marks text written inside
  // sim_.start as the instance's own.
  const bool ofInstance = (instance_ && *instance_ == record.process) || startingFirst_;
  output_.line(std::string(ofInstance ? "" : "second instance ") +
               (record.standardOutput ? "stdout: " : "stderr: ") + record.text);
}

void Scenario::console(const ScriptLine& line) {
  expectWords(line, 1, 1);
  if (line.words[1] != "on" && line.words[1] != "off") fail(line, "console wants on or off");
  showConsole_ = line.words[1] == "on";
}

void Scenario::processEnded(sim::ProcessId process, const sim::ExitStatus& status) {
  // A dropped process was removed by the simulation's owner and did not end by itself, so it is
  // not reported.
  if (ending_ || status.kind == sim::ExitStatus::Kind::Dropped) return;
  bool isInstance = (instance_ && *instance_ == process) || startingFirst_;
  std::string what = status.kind == sim::ExitStatus::Kind::Crashed
                         ? "crashed: " + status.message
                         : "exited code=" + std::to_string(status.code);
  output_.line(isInstance ? what : "second instance " + what);
  // Forgetting the ended instance makes the next start count as a first one again.
  if (isInstance) instance_.reset();
}

// ---- Files and surroundings --------------------------------------------------

void Scenario::media(const ScriptLine& line) {
  expectWords(line, 2, 2);
  // Checked before the loop, so a wrong word leaves no files behind.
  auto content = sim::mediaContentFromWord(line.words[2]);
  if (!content) fail(line, "media wants MS, broken or mute");
  for (const std::string& word : numberedWords(line, line.words[1])) {
    std::string path = pathArgument(word);
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    sim::writeMediaFile(path, *content);
  }
}

void Scenario::rm(const ScriptLine& line) {
  expectWords(line, 1, 1);
  std::error_code ignored;
  // A missing path or a folder that is not empty is passed over silently. For a symbolic link the
  // link goes and its target stays.
  fs::remove(pathArgument(line.words[1]), ignored);
}

// A symbolic link at PATH that leads to TARGET (taken against the root when relative).
void Scenario::link(const ScriptLine& line) {
  expectWords(line, 2, 2);
  const std::string path = pathArgument(line.words[1]);
  std::error_code ignored;
  fs::create_directories(fs::path(path).parent_path(), ignored);
  // The target need not exist, so a dangling link can be made. If something is already at the path
  // it stays as it is, without an error.
  fs::create_symlink(pathArgument(line.words[2]), path, ignored);
}

void Scenario::put(const ScriptLine& line) {
  expectWords(line, 1, 1);
  std::string text;
  for (std::size_t i = 0; i < line.block.size(); ++i) {
    // Line breaks go between lines, not after the last: "a", "b" gives "a\nb". A closing lone "|"
    // adds an empty line and so a final break, and an empty block writes an empty file.
    if (i > 0) text += '\n';
    text += substituted(line.block[i]);
  }
  writeText(pathArgument(line.words[1]), text);
}

void Scenario::cd(const ScriptLine& line) {
  expectWords(line, 1, 1);
  // Only remembered here: a program already running keeps its folder, and the path is not checked
  // for existence.
  startFolder_ = pathArgument(line.words[1]);
}

void Scenario::env(const ScriptLine& line) {
  expectWords(line, 1, 2);
  // The size includes the command, so 3 means a name and a value. A quoted empty value sets an
  // empty variable; leaving the value out removes it.
  if (line.words.size() == 3) {
    environment_[line.words[1]] = substituted(line.words[2]);
  } else {
    environment_.erase(line.words[1]);
  }
}

// ---- The program -------------------------------------------------------------

void Scenario::start(const ScriptLine& line) {
  sim::ProcessSpec spec;
  spec.exePath = root_ + "/prog/sonvel";
  for (std::size_t i = 1; i < line.words.size(); ++i)
    spec.arguments.push_back(substituted(line.words[i]));
  spec.environment = environment_;
  spec.currentFolder = startFolder_;
  // Decided before the start, because the new process may already print or end while sim_.start
  // runs, and the callbacks need to know whose output it is.
  bool second = runningInstance().has_value();
  // The program shares the queue itself, not a copy, so numbers given by a later random command
  // reach an instance that is already running.
  auto draws = draws_;
  startingFirst_ = !second;
  sim::ProcessId process = sim_.start(spec, [draws](const std::vector<std::string>& arguments) {
    // Unscripted draws are the same in every run.
    runtime::seedRandom(1);
    runtime::setScriptedDraws([draws](std::int64_t) -> std::optional<std::int64_t> {
      // An empty queue hands the draw back to the seeded generator. Scripted numbers are returned
      // as written, without regard to the argument of the draw.
      if (draws->empty()) return std::nullopt;
      std::int64_t next = draws->front();
      draws->pop_front();
      return next;
    });
    sonvel::startProgram(arguments);
  });
  startingFirst_ = false;
  // A process that ended during its start was already reported by processEnded; storing its id now
  // would leave a dead instance behind.
  if (!sim_.running(process)) return;
  if (second) {
    others_.push_back(process);
  } else {
    instance_ = process;
  }
}

void Scenario::click(const ScriptLine& line) {
  expectWords(line, 1, 1);
  static const std::map<std::string, sim::TrayMouse> gestures = {
      {"left", sim::TrayMouse::Left},
      {"right", sim::TrayMouse::Right},
      {"double", sim::TrayMouse::Double},
      {"middle", sim::TrayMouse::Middle},
  };
  auto gesture = gestures.find(line.words[1]);
  if (gesture == gestures.end()) fail(line, "click wants left, right, double or middle");
  auto process = runningInstance();
  if (!process) return;
  // Removes choices left over from before, so that a menu opened by this click is not answered by
  // them.
  sim_.clearMenuChoices();
  for (const sim::TrayIconView& icon : sim_.trayIcons()) {
    if (icon.process == *process) {
      sim_.trayClick(icon.window, icon.id, gesture->second);
      break;
    }
  }
}

// Picks an entry as a user would: it leaves a rule for choosing, right-clicks the instance's first
// tray icon and lets the program open its menu. The entry matches either the exact caption, with
// its ampersand as in "E&xit", or the registered control name in any letter case.
void Scenario::chooseFromMenu(const std::string& entry) {
  auto process = runningInstance();
  if (!process) return;
  sim_.clearMenuChoices();
  sim_.scriptMenuChoice(sim::MenuChoice::byPredicate([entry](const sim::MenuItemView& item) {
    // Runs inside the program's tracking call, so its registry is the current one.
    return item.kind == sim::MenuItemView::Kind::String &&
           (item.caption == entry || itemHasName(item, entry));
  }));
  for (const sim::TrayIconView& icon : sim_.trayIcons()) {
    if (icon.process == *process) {
      sim_.trayClick(icon.window, icon.id, sim::TrayMouse::Right);
      break;
    }
  }
  // The click has to be worked off while the rule is still in place. Clearing afterwards keeps an
  // unused rule from answering a later menu.
  sim_.settle();
  sim_.clearMenuChoices();
}

void Scenario::menu(const ScriptLine& line) {
  expectWords(line, 1, 1);
  chooseFromMenu(substituted(line.words[1]));
}

void Scenario::exit(const ScriptLine& line) {
  expectWords(line, 0, 0);
  chooseFromMenu("E&xit");
}

// The instance is sent the signal as the desktop build would receive it.
void Scenario::signal(const ScriptLine& line) {
  expectWords(line, 1, 1);
  // The word is checked even when no instance runs, so a typing error fails the script in either
  // case.
  if (!portable::terminationSignal(line.words[1])) fail(line, "signal wants TERM, INT or HUP");
  if (auto process = runningInstance()) sim_.signal(*process, line.words[1]);
}

// A media key: the command posted to the instance's main window.
void Scenario::key(const ScriptLine& line) {
  expectWords(line, 1, 1);
  auto command = portable::mediaCommandNamed(line.words[1]);
  if (!command) fail(line, "key wants play-pause, next, previous, stop, play or pause");
  if (runningInstance()) sim_.mediaCommand(*command);
}

// The answer of the next dialog, or of the one that waits now; "wait" keeps the
// next one open while the commands after it run.
void Scenario::dialog(const ScriptLine& line) {
  if (line.words.size() < 2) fail(line, "dialog wants paths, cancel or wait");
  // The words wait and cancel are special only when they stand alone; among several words they are
  // file names.
  if (line.words.size() == 2 && line.words[1] == "wait") {
    sim_.holdNextDialog();
    return;
  }
  sim::DialogAnswer answer;
  if (!(line.words.size() == 2 && line.words[1] == "cancel")) {
    for (std::size_t i = 1; i < line.words.size(); ++i) {
      // Ranges count here too: "{1..3}.mp3" answers with three paths.
      for (const std::string& word : numberedWords(line, line.words[i]))
        answer.paths.push_back(pathArgument(word));
    }
  }
  // A dialog already waiting takes the answer at once; otherwise it is kept for the next one to
  // open.
  if (sim_.dialogHeld()) {
    sim_.answerHeldDialog(std::move(answer));
  } else {
    sim_.scriptDialog(std::move(answer));
  }
}

// "wait" keeps the next about box open until "close".
void Scenario::about(const ScriptLine& line) {
  expectWords(line, 1, 1);
  if (line.words[1] == "wait") {
    sim_.holdNextAbout();
  } else if (line.words[1] == "close") {
    sim_.closeHeldAbout();
  } else {
    fail(line, "about wants wait or close");
  }
}

void Scenario::random(const ScriptLine& line) {
  if (line.words.size() < 2) fail(line, "random wants numbers");
  // Collected apart from the live queue, so a bad number leaves the old draws untouched. A good
  // line replaces what was left and does not add to it.
  std::deque<std::int64_t> draws;
  for (std::size_t i = 1; i < line.words.size(); ++i) {
    auto n = wholeNumber(line.words[i]);
    if (!n) fail(line, "random wants whole numbers");
    draws.push_back(*n);
  }
  *draws_ = std::move(draws);
}

void Scenario::end(const ScriptLine& line) {
  expectWords(line, 0, 0);
  if (auto process = runningInstance()) sim_.endPlayingTrack(*process);
}

void Scenario::wait(const ScriptLine& line) {
  expectWords(line, 1, 1);
  auto ms = wholeNumber(line.words[1]);
  // Negative values are refused because the cast to unsigned would turn -1 into an enormous wait.
  // The time passes on the simulated clock only.
  if (!ms || *ms < 0) fail(line, "wait wants milliseconds");
  sim_.advanceClock(static_cast<std::uint64_t>(*ms));
}

// ---- What the user sees -------------------------------------------------------

void Scenario::show(const ScriptLine& line) {
  if (line.words.size() == 1) return showState();
  const std::string& what = line.words[1];
  if (what == "file") {
    // Only the file form takes a path, so the argument count is checked separately for it and for
    // the others.
    expectWords(line, 2, 2);
    return showFile(line.words[2]);
  }
  expectWords(line, 1, 1);
  if (what == "menu") return showMenu();
  if (what == "files") return showFiles();
  if (what == "folder") return showFolder();
  fail(line, "show wants menu, files, file PATH or folder");
}

void Scenario::showState() {
  auto process = runningInstance();
  if (!process) return output_.line("state=none");
  std::string icon, tip;
  for (const sim::TrayIconView& view : sim_.trayIcons()) {
    if (view.process == *process) {
      icon = view.iconName;
      tip = view.tip;
      break;
    }
  }
  std::ostringstream text;
  {
    // sonvel::state() takes no process, so the scope selects whose state is read. It closes before
    // the simulation is asked for devices and sound.
    runtime::ProcessScope scope(sim_.processState(*process));
    const sonvel::PlayerState& s = sonvel::state();
    text << "state=" << s.CCOMMAND << " item=" << s.NCURITEM << '/' << s.AFILES.size()
         << " shuffle=" << (s.LSHUFFLE ? "on" : "off");
  }
  text << " icon=" << icon << " tip=\"" << tip << "\" devices=" << sim_.openDevices(*process).size()
       << " sound=" << sim_.soundText(*process);
  output_.line(text.str());
}

void Scenario::showMenu() {
  auto process = runningInstance();
  if (!process) return output_.line("(no instance)");
  platform::Menu trayMenu;
  {
    runtime::ProcessScope scope(sim_.processState(*process));
    for (const tvx::FormRecord& form : tvx::registry().Forms) {
      // The tray menu belongs to the form that owns the main window. Its handle is copied out, so
      // the menu can be read after the scope has closed.
      if (!form.Deleted && form.Handle == tvx::registry().MainWindowHandle) {
        trayMenu = form.NotifyMenuHandle;
      }
    }
  }
  auto tree = trayMenu ? sim_.menuTree(trayMenu) : std::nullopt;
  if (!tree) return output_.line("(no menu)");
  for (const std::string& text : menuLines(tree->items)) output_.line(text);
}

void Scenario::showFiles() {
  auto process = runningInstance();
  if (!process) return output_.line("(no instance)");
  std::vector<std::string> lines;
  {
    // Lines are gathered inside the process scope and printed after it, so output does not run
    // with the program's state current.
    runtime::ProcessScope scope(sim_.processState(*process));
    const sonvel::PlayerState& s = sonvel::state();
    for (std::size_t i = 0; i < s.AFILES.size(); ++i) {
      // The list of lengths may be shorter than the list of files; entries beyond its end show
      // "?".
      std::string length = i < s.ADURATION.size() ? s.ADURATION[i] : "?";
      lines.push_back(std::to_string(i + 1) + ". " + s.AFILES[i] + " (" + length + ")");
    }
  }
  for (const std::string& text : lines) output_.line(text);
}

void Scenario::showFile(const std::string& written) {
  std::ifstream in(pathArgument(written), std::ios::binary);
  // Opening a folder as a stream can succeed on some systems, so folders are ruled out explicitly.
  if (!in || fs::is_directory(pathArgument(written))) {
    return output_.line("(no file " + substituted(written) + ")");
  }
  std::string text;
  while (std::getline(in, text)) {
    // Files with CRLF and LF endings print alike. A final line break adds no empty line.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    output_.line(text);
  }
}

void Scenario::showFolder() {
  auto process = runningInstance();
  if (!process) return output_.line("(no instance)");
  output_.line(sim_.processFolder(*process));
}

}  // namespace script
