// The simulated platform: a deterministic, in-process stand-in for the system.
//
// Everything the program can observe is simulated and scripted: windows and
// their queues (the window system that platform/portable emulates for the
// desktop backend too, seen here through message logs), menus, the notification
// area, media devices that "play" in virtual time, dialogs and boxes whose
// answers the test supplies, a clock that moves only when the test says so. Tests and the scenario
// driver read the resulting state through the inspection calls below.
//
// Processes. The thread that constructs the SimPlatform is the host: it has a
// process of its own (id 0) so that unit tests can call the platform and run
// framework code directly. start() runs further simulated processes of the real
// program, each on its own thread with strict hand-off: exactly one thread runs
// at any time, so no program code ever runs concurrently. A process runs until
// it waits for a message on an empty queue ("idle") or ends; the host then gets
// control back. settle() resumes idle processes that have work until all are
// idle again. While a process runs, its runtime::ProcessState is current, this
// platform is installed and the real working directory is the process's folder.
//
// Ending. exitProcess() throws sim::ProcessExit and drop() throws
// sim::ProcessDropped inside the process; neither derives from std::exception.
// Code on the way up must let them pass: never swallow them in catch (...).
// On the host, getMessage() on an empty queue with no idle hook throws
// sim::Stalled so that a unit test is never stuck in a loop.
//
// Threads the sim does not run may only post to a window (postMessage with a
// window handle); every other call belongs to the thread that has the turn.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "platform/portable/emulated_platform.h"
#include "runtime/process.h"

namespace sim {

using platform::Bitmap;
using platform::DeviceId;
using platform::Icon;
using platform::LParam;
using platform::Menu;
using platform::Window;
using platform::WParam;

// Thrown by exitProcess(); the process ends with this code.
struct ProcessExit {
  int code = 0;
};
// Thrown inside a process that the host drops; it unwinds the program's stack.
struct ProcessDropped {};
// Thrown by getMessage() on the host when the queue is empty and no idle hook
// produced a message.
struct Stalled {};

using ProcessId = int;  // 0 is the host
inline constexpr ProcessId kHost = 0;

struct ProcessSpec {
  std::string exePath;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;  // the only variables the process sees
  std::string currentFolder;                       // "" = the host's current folder
};

using ProcessEntry = std::function<void(const std::vector<std::string>& arguments)>;

struct ExitStatus {
  enum class Kind { Running, Exited, Dropped, Crashed } kind = Kind::Running;
  int code = 0;         // for Exited; an entry that returns exits with 0
  std::string message;  // for Crashed: what the escaping exception said
};

// One message as a window procedure was given it.
struct LoggedMessage {
  std::uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  friend bool operator==(const LoggedMessage&, const LoggedMessage&) = default;
};

struct WindowView {
  Window handle;
  ProcessId process = kHost;
  std::string className;
  std::string title;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  Window parent;
  bool visible = false;  // its own flag; isWindowVisible() also asks the parents
  bool enabled = true;
  int x = 0, y = 0, width = 0, height = 0;
  Menu menuBar;
  bool acceptsFiles = false;
};

// A native menu as the platform holds it.
struct MenuItemView {
  enum class Kind { String, Separator, Submenu } kind = Kind::String;
  std::uint32_t id = 0;  // a submenu's id is its handle, as on Windows
  std::string caption;
  bool checked = false;
  bool grayed = false;
  bool disabled = false;
  Bitmap uncheckedBitmap, checkedBitmap;
  std::string uncheckedImage, checkedImage;  // resource or file name; "" when none or freed
  Menu submenu;
  std::vector<MenuItemView> children;  // the submenu's items
};

struct MenuView {
  Menu handle;
  bool popup = false;
  bool destroyed = false;  // destroyed while shown; readable until tracking returns
  std::vector<MenuItemView> items;
};

// What the next trackPopupMenu() does. Choices are taken in order, one per
// tracking call; with none left the menu is dismissed.
struct MenuChoice {
  enum class Kind { Dismiss, ById, ByCaption, ByPredicate } kind = Kind::Dismiss;
  std::uint32_t id = 0;
  std::string caption;  // exact, with its "&" (submenus are searched too)
  std::function<bool(const MenuItemView&)> predicate;

  static MenuChoice dismiss() { return {}; }
  static MenuChoice byId(std::uint32_t id) { return {Kind::ById, id, {}, {}}; }
  static MenuChoice byCaption(std::string caption) {
    return {Kind::ByCaption, 0, std::move(caption), {}};
  }
  static MenuChoice byPredicate(std::function<bool(const MenuItemView&)> p) {
    return {Kind::ByPredicate, 0, {}, std::move(p)};
  }
};

struct MenuTracking {
  Menu menu;
  Window owner;
  int x = 0, y = 0;
  std::uint32_t flags = 0;
  MenuView shown;               // the menu as it was when it opened
  std::uint32_t chosen = 0;     // the command posted; 0 when dismissed
  bool choiceNotFound = false;  // a scripted choice matched no enabled item
};

struct TrayIconView {
  Window window;
  std::uint32_t id = 0;
  ProcessId process = kHost;
  std::uint32_t callbackMessage = 0;  // 0 without NIF_MESSAGE
  std::string iconName;               // resource or file name of the picture; "" = none
  std::string tip;
};

enum class TrayMouse { Left, Right, Double, Middle };

struct DeviceView {
  DeviceId id = 0;
  ProcessId process = kHost;
  std::string path;  // as opened
  enum class State { Stopped, Playing, Paused } state = State::Stopped;
  std::uint64_t lengthMs = 0;
  std::uint64_t positionMs = 0;
  bool notifyPending = false;
  Window callback;
};

// The answer of the next file-open dialog: paths (relative ones are taken
// against the process's current folder), or cancel when empty.
struct DialogAnswer {
  std::vector<std::string> paths;
  static DialogAnswer cancel() { return {}; }
};

struct DialogRecord {
  ProcessId process = kHost;
  Window owner;
  std::optional<std::string> title;
  std::optional<std::string> initialDir;
  std::string filter;
  std::uint32_t flags = 0;
  bool accepted = false;
  std::vector<std::string> files;  // full paths delivered
  bool held = false;               // it stayed open until answerHeldDialog()
};

// A held dialog has opened and waits for its answer.
struct DialogHeldRecord {
  ProcessId process = kHost;
  std::optional<std::string> title;
  std::optional<std::string> initialDir;
};

// The program brought the dialog or about box it shows to the front.
struct ToFrontRecord {
  ProcessId process = kHost;
  enum class Kind { Dialog, About } kind = Kind::Dialog;
  std::optional<std::string> title;  // the dialog's
};

struct MessageBoxRecord {
  ProcessId process = kHost;
  Window owner;
  std::string text;
  std::string title;
  std::uint32_t style = 0;
  int answer = 0;
};

struct AboutRecord {
  ProcessId process = kHost;
  Window owner;
  std::string appText;
  std::string otherText;
  std::string iconName;
};

struct ShellExecuteRecord {
  ProcessId process = kHost;
  Window owner;
  std::optional<std::string> operation, file, parameters, folder;
  int show = 0;
};

// A line the process wrote for whoever watches it from outside: standard
// error, or standard output.
struct ConsoleRecord {
  ProcessId process = kHost;
  std::string text;
  bool standardOutput = false;
};

// The tray icon as it is after a change of its picture or tooltip.
struct TrayRecord {
  TrayIconView icon;
};

// Everything the user would see pop up, in the order it happened.
using Recorded =
    std::variant<DialogRecord, MessageBoxRecord, AboutRecord, ShellExecuteRecord, MenuTracking,
                 DialogHeldRecord, ToFrontRecord, ConsoleRecord, TrayRecord>;

// Handles a process holds; leaks show up here.
struct ObjectCounts {
  int windows = 0;
  int menus = 0;
  int icons = 0;    // non-shared icons not yet destroyed
  int bitmaps = 0;  // bitmaps not yet deleted
  int brushes = 0;
};

class SimPlatform : public portable::EmulatedPlatform {
 public:
  SimPlatform();
  ~SimPlatform() override;  // drops every running process and restores the real cwd
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  // ---- Processes -----------------------------------------------------------
  // The host's own surroundings (exe path, arguments, environment, folder).
  void configureHost(const ProcessSpec& spec);
  // Runs a new process until it is idle or has ended.
  ProcessId start(const ProcessSpec& spec, ProcessEntry entry);
  // Resumes idle processes that have queued work, lowest id first, until none has.
  void settle();
  ExitStatus status(ProcessId process) const;
  bool running(ProcessId process) const;
  std::vector<ProcessId> runningProcesses() const;
  // Ends a running process silently: no message, no release; its resources go.
  void drop(ProcessId process);
  runtime::ProcessState& processState(ProcessId process);
  ProcessId currentProcess() const;
  std::string processFolder(ProcessId process) const;  // its current folder
  // Called as a process ends (on its thread, while the host waits).
  void onProcessEnd(std::function<void(ProcessId, const ExitStatus&)> callback);
  // Host only: called by getMessage() on an empty queue; may post messages.
  void setHostIdleHook(std::function<void()> hook);
  // A termination signal ("TERM", "INT", "HUP") reaches the process as it reaches
  // the desktop build: it is only noted here; when the process next runs its loop
  // (settle) every top-level window of it is sent WM_QUERYENDSESSION and then
  // WM_ENDSESSION(TRUE), and if none of them ended the process it ends with 0.
  // A further signal before the process has ended ends it at once with 0,
  // nothing released. False for another name or a process that does not run.
  bool signal(ProcessId process, const std::string& name);

  // ---- Time ---------------------------------------------------------------
  // Moves virtual time forward, ending plays in time order; each end's
  // notification is handled (settle) before time moves on.
  void advanceClock(std::uint64_t ms);
  void setLocalTime(const platform::LocalTime& now);  // the local time at the current tick

  // ---- Windows and messages ------------------------------------------------
  std::optional<WindowView> window(Window w) const;
  std::vector<WindowView> windows(std::optional<ProcessId> process = {}) const;
  // findWindow(className, process) and foregroundWindow() come with the window system.
  // What each window procedure was given, in order (kept after the window is
  // gone): the newest 4096 messages of a window; of 256 windows in all, the
  // windows gone longest ago making room first.
  std::vector<LoggedMessage> messageLog(Window w) const;
  void clearMessageLog(Window w);
  void clearMessageLogs();
  std::size_t queuedMessages(ProcessId process) const;
  // The user turns to another program: the foreground window is deactivated.
  void activateElsewhere();
  void setCursorPos(platform::Point p);

  // ---- Menus --------------------------------------------------------------
  std::optional<MenuView> menuTree(Menu m) const;
  void scriptMenuChoice(MenuChoice choice);
  void clearMenuChoices();
  std::vector<MenuTracking> trackings() const;  // the newest 64
  void clearTrackings();
  bool trackingMenu() const;  // a tracking call is running

  // ---- Notification area and images -----------------------------------------
  std::vector<TrayIconView> trayIcons() const;
  std::optional<TrayIconView> trayIcon(Window w, std::uint32_t id = 0) const;
  // Posts the icon's callback message for each mouse message of the gesture
  // (left: down, up; right: down, up; double: down, up, double click, up;
  // middle: down, up) with wParam = id, lParam = the mouse message. Call settle()
  // to let the program handle them. False when the icon does not exist.
  bool trayClick(Window w, std::uint32_t id, TrayMouse gesture);
  // The same for the only icon, or the first one; false when there is none.
  bool trayClick(TrayMouse gesture);
  // The shell restarts: every icon is gone, and the registered message
  // "TaskbarCreated" is posted to every top-level window. Call settle() to let
  // the programs handle it.
  void restartShell();
  std::string imageName(std::uintptr_t handle) const;  // "" when not a live image
  ObjectCounts objects(ProcessId process) const;

  // ---- Media --------------------------------------------------------------
  std::vector<DeviceView> openDevices(std::optional<ProcessId> process = {}) const;
  // "silent", "playing PATH" or "paused PATH" (the first such device).
  std::string soundText(std::optional<ProcessId> process = {}) const;
  // The playing track plays to its end now (its notification is posted, then settle).
  bool endPlayingTrack(std::optional<ProcessId> process = {});
  // The next media window creation fails.
  void failNextMediaWindow();
  // Each media window that opens a file takes `ms` of virtual time (0 at first),
  // as measuring a real file does; plays that end meanwhile end at the next
  // advanceClock().
  void setMediaWindowTime(std::uint64_t ms);

  // ---- Dropped files and help ------------------------------------------------
  // Files dropped on a window as the system does it: a drop that holds the paths
  // and WM_DROPFILES posted with it. Call settle() to let the program handle it.
  void dropFiles(Window w, const std::vector<std::string>& paths);
  // Drops whose end (finishDrop) has not come yet.
  std::size_t openDrops() const;
  struct HelpRequest {
    Window window;
    std::string file;
    std::uint32_t command = 0;
    std::uintptr_t data = 0;
  };
  std::vector<HelpRequest> helpRequests() const;

  // ---- Dialogs and the shell -------------------------------------------------
  void scriptDialog(DialogAnswer answer);
  // The next file dialog stays open, its modal loop dispatching what comes,
  // until answerHeldDialog(); the host goes on meanwhile (start, settle...).
  void holdNextDialog();
  bool dialogHeld() const;
  void answerHeldDialog(DialogAnswer answer);  // the innermost held dialog
  // The same for the next about box, until closeHeldAbout().
  void holdNextAbout();
  bool aboutHeld() const;
  void closeHeldAbout();
  // Answers of the next message boxes. Without one, a box answers with its
  // default button (MB_DEFBUTTONn), so IDOK for MB_OK and IDYES for MB_YESNO.
  void scriptMessageBox(int answer);
  std::vector<DialogRecord> dialogs() const;
  std::vector<MessageBoxRecord> messageBoxes() const;
  std::vector<AboutRecord> aboutBoxes() const;
  std::vector<ShellExecuteRecord> launches() const;
  std::optional<platform::PlayerStatus> lastPlayerStatus() const;
  // A media key or the desktop's media controls: WM_APPCOMMAND with `appCommand`
  // posted to the window the program named in its last status, as a backend
  // does it. Call settle() to let the program handle it. False without a window.
  bool mediaCommand(int appCommand);
  // Records (and help requests) keep the newest 64 of each kind.
  void clearRecords();  // dialogs, boxes, launches, trackings
  // Called with each record as it is made (on the process's thread, while the host waits).
  void onRecord(std::function<void(const Recorded&)> observer);

  // ---- Surroundings -------------------------------------------------------
  void setSpecialFolder(int csidl, const std::string& path);
  void setRegistryString(const std::string& key, const std::string& value, const std::string& data);
  void setVersionInfo(const platform::VersionInfo& version);
  // Processes that hold the named lock now.
  std::vector<ProcessId> lockHolders(const std::string& name) const;

  // ---- platform::Platform, beyond the emulated window system -------------------
  void dragAcceptFiles(Window w, bool accept) override;
  bool setMenu(Window w, Menu m) override;
  int systemMetric(int index) override;
  platform::Brush createSolidBrush(std::uint32_t colour) override;
  bool deleteObject(std::uintptr_t object) override;
  platform::Point cursorPos() override;

  Menu createMenu() override;
  Menu createPopupMenu() override;
  bool destroyMenu(Menu m) override;
  bool appendMenu(Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                  const std::optional<std::string>& caption) override;
  std::int32_t checkMenuItem(Menu m, std::uint32_t id, std::uint32_t flags) override;
  std::int32_t enableMenuItem(Menu m, std::uint32_t id, std::uint32_t flags) override;
  std::int32_t menuState(Menu m, std::uint32_t id, std::uint32_t flags) override;
  bool setMenuItemBitmaps(Menu m, std::uint32_t id, std::uint32_t flags, Bitmap unchecked,
                          Bitmap checked) override;
  bool trackPopupMenu(Menu m, std::uint32_t flags, int x, int y, Window owner) override;
  bool endMenu() override;

  bool shellNotifyIcon(platform::TrayAction action, const platform::TrayIconData& data) override;

  std::uintptr_t loadImage(std::uintptr_t module, const std::string& name, platform::ImageType type,
                           int width, int height, std::uint32_t flags) override;
  bool destroyIcon(Icon icon) override;

  std::uint32_t mciSendCommand(DeviceId device, std::uint32_t command, std::uint32_t flags,
                               void* params) override;
  Window mciWndCreate(Window parent, std::uintptr_t instance, std::uint32_t style,
                      const std::optional<std::string>& file) override;

  bool getOpenFileName(platform::OpenFileRequest& request) override;
  int messageBox(Window owner, const std::string& text, const std::string& title,
                 std::uint32_t style) override;
  bool shellAbout(Window owner, const std::string& appText, const std::string& otherText,
                  Icon icon) override;
  std::intptr_t shellExecute(Window owner, const std::optional<std::string>& operation,
                             const std::optional<std::string>& file,
                             const std::optional<std::string>& parameters,
                             const std::optional<std::string>& folder, int show) override;

  platform::LockResult createNamedLock(const std::string& name) override;
  std::string exeFileName() override;
  std::string currentFolder() override;
  bool setCurrentFolder(const std::string& path) override;
  std::string specialFolder(int csidl) override;
  std::optional<std::string> shortPathName(const std::string& path) override;
  std::optional<std::string> environment(const std::string& name) override;
  platform::VersionInfo versionInfo() override;
  std::optional<std::string> registryString(const std::string& key,
                                            const std::string& value) override;
  bool registryKeyExists(const std::string& key) override;
  std::uint64_t tickCount() override;
  platform::LocalTime localTime() override;
  [[noreturn]] void exitProcess(int code) override;

  void playerStatus(const platform::PlayerStatus& status) override;
  bool setTimer(platform::Window w, std::uintptr_t id, std::uint32_t ms) override;
  bool killTimer(platform::Window w, std::uintptr_t id) override;
  bool bringDialogToFront() override;
  void consoleLine(const std::string& text) override;
  std::vector<std::string> droppedFiles(std::uintptr_t drop) override;
  void finishDrop(std::uintptr_t drop) override;
  bool winHelp(Window w, const std::string& file, std::uint32_t command,
               std::uintptr_t data) override;
  bool standardOutput(const std::string& text) override;
  std::optional<std::vector<platform::FolderEntry>> folderEntries(
      const std::string& folder) override;
  bool playsFileNamed(const std::string& path) override;
  // The window of that class of the oldest other running process that holds
  // the lock this process found taken.
  std::optional<platform::LResult> sendToRunningCopy(const std::string& windowClass,
                                                     std::uintptr_t kind,
                                                     const std::string& payload) override;

  struct State;  // the whole simulated world; defined in sim_state.h

 protected:
  portable::WindowThread& currentThread() override;
  portable::WindowThread* thread(int id) override;
  void runOnThread(portable::WindowThread& owner, const std::function<void()>& call) override;
  void beforeLook(portable::WindowThread& t, bool peeking) override;
  void waitForMessage(portable::WindowThread& t) override;
  void heard(Window w, std::uint32_t message, WParam wp, LParam lp) override;
  platform::LResult mediaWindowProc(Window w, std::uint32_t message, WParam wp, LParam lp) override;
  void windowGone(const portable::WindowRecord& w) override;
  std::string profilePath(const std::string& file) override;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace sim
