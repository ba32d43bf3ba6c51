// The operating-system boundary.
//
// The framework and the player talk to the system only through this interface;
// one main() per executable installs a backend (sim, desktop or win32). The
// calls keep the shape of the Win32 services the program was designed around
// (windows with a window procedure, a thread message queue, menus, the
// notification icon, MCI, profile files), so the win32 backend is a thin
// translation and the other backends provide the same results.
//
// This header must stay free of names that the system headers define as macros:
// the message numbers and flags live in platform/constants.h, which the win32
// backend never includes.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

template <class Tag>
struct Handle {
  std::uintptr_t value = 0;  // 0 means none
  constexpr Handle() = default;
  constexpr explicit Handle(std::uintptr_t v) : value(v) {}
  constexpr explicit operator bool() const { return value != 0; }
  friend constexpr auto operator<=>(const Handle&, const Handle&) = default;
};

using Window = Handle<struct WindowTag>;
using Menu = Handle<struct MenuTag>;
using Icon = Handle<struct IconTag>;
using Bitmap = Handle<struct BitmapTag>;
using Brush = Handle<struct BrushTag>;
using DeviceId = std::uint32_t;  // MCI device identifier, 0 = none

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

struct Message {
  Window window;
  std::uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};

struct Point {
  int x = 0;
  int y = 0;
};

using WindowProc = LResult (*)(Window, std::uint32_t, WParam, LParam);

struct WindowClass {
  std::string name;
  std::uint32_t style = 0;
  WindowProc proc = nullptr;
  Icon icon;
  Brush background;  // a brush, or a system colour index + 1 as on Windows
};

struct WindowCreation {
  std::uint32_t exStyle = 0;
  std::string className;
  std::string title;
  std::uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  Window parent;
};

enum class TrayAction { Add, Modify, Delete };

struct TrayIconData {
  Window window;
  std::uint32_t id = 0;
  std::uint32_t flags = 0;
  std::uint32_t callbackMessage = 0;
  Icon icon;
  std::string tip;  // at most 127 bytes; the caller cuts it
};

enum class ImageType { Bitmap = 0, Icon = 1 };

// MCI parameter blocks: every field 4 bytes on the 32-bit build, in the
// system's order, so the win32 backend passes them through unchanged.
struct MciOpenParams {
  std::uintptr_t callback = 0;
  DeviceId deviceId = 0;
  const char* deviceType = nullptr;
  const char* elementName = nullptr;
  const char* alias = nullptr;
};

struct MciPlayParams {
  std::uintptr_t callback = 0;
  std::uint32_t from = 0;
  std::uint32_t to = 0;
};

struct MciSeekParams {
  std::uintptr_t callback = 0;
  std::uint32_t to = 0;
};

// The file-open dialog's request and answer, field for field the system's.
struct OpenFileRequest {
  Window owner;
  std::string filter;  // description NUL pattern NUL ..., the list ends with the text
  std::uint32_t filterIndex = 0;
  std::span<char> file;  // the selection buffer, zero-filled by the caller
  std::uint32_t maxFileTitle = 0;
  std::optional<std::string> initialDir;
  std::optional<std::string> title;
  std::uint32_t flags = 0;
  std::uint16_t fileOffset = 0;     // out
  std::uint16_t fileExtension = 0;  // out
  // Why the dialog gave nothing (the system's extended error): 0 when the user
  // cancelled, FNERR_BUFFERTOOSMALL when the selection did not fit the buffer.
  std::uint32_t error = 0;  // out
};

enum class LockResult { Created, AlreadyExists, Failed };

// How the save of a held profile file ended.
struct ProfileSave {
  bool saved = true;   // also when there was nothing to save
  std::string reason;  // why not, in the system's words
};

// What a path names: nothing, a file, a folder, or something else (a device).
enum class FileKind { None, File, Folder, Other };

enum class PathStyle { Windows, Posix };

struct VersionInfo {
  bool extendedQueryOk = false;  // the 156-byte query answered
  bool basicQueryOk = false;     // the 148-byte query answered
  std::uint32_t major = 0, minor = 0, build = 0, platformId = 0;
  std::string servicePack;  // szCSDVersion
  std::uint16_t suiteMask = 0;
  std::uint8_t productType = 0;
};

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
};

// One entry of a folder, as the system lists it.
struct FolderEntry {
  std::string name;
  enum class Kind { File, Folder, LinkToFolder, Other } kind = Kind::Other;
  bool hidden = false;  // by the system's own rule
  friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

// What a WM_COPYDATA message carries in lParam (the system's COPYDATASTRUCT):
// what the data is, its size in bytes and the bytes.
struct CopyData {
  std::uintptr_t kind = 0;
  std::uint32_t size = 0;
  const void* bytes = nullptr;
};

// The most bytes one CopyData hands over between copies of the program.
inline constexpr std::uint32_t kMaxCopyData = 16u << 20;

// CopyData kinds: a list of files handed over by another copy of the program,
// and an address (URI) handed over by the desktop's media controls.
inline constexpr std::uintptr_t kHandedFiles = 0x534E5646;  // "SNVF"
inline constexpr std::uintptr_t kHandedUri = 0x534E5655;    // "SNVU"

// What the player shows, for the desktop's media controls.
struct PlayerStatus {
  enum class State { Stopped, Playing, Paused } state = State::Stopped;
  std::string label;  // the track label as shown in the tooltip
  std::string path;
  std::int64_t lengthMs = 0;
  bool hasList = false;
  platform::DeviceId device = 0;  // the open device of the track, 0 = none
  int volume = 100;               // of the files' own level, 0 to 100
  std::uint32_t seeks = 0;        // grows each time the track moves within itself
  // The window that takes media commands (WM_APPCOMMAND); none until it exists.
  Window window;
  // Whether each media command would change something now.
  bool canPlay = false, canPause = false, canStop = false;
  bool canGoNext = false, canGoPrevious = false;
  friend bool operator==(const PlayerStatus&, const PlayerStatus&) = default;
};

// The entries declared "= 0" are required: every backend provides them. The
// optional entries further down have a default, what a system without the
// service answers; a backend overrides one only where it does something. A new
// entry that only some systems have is one of those.
class Platform {
 public:
  virtual ~Platform() = default;

  // Windows and classes.
  virtual bool registerClass(const WindowClass& cls) = 0;
  virtual bool unregisterClass(const std::string& name) = 0;
  virtual Window createWindow(const WindowCreation& creation) = 0;
  virtual bool destroyWindow(Window w) = 0;
  virtual bool isWindow(Window w) = 0;
  virtual bool showWindow(Window w, int command) = 0;
  virtual bool isWindowVisible(Window w) = 0;
  virtual bool enableWindow(Window w, bool enable) = 0;
  virtual bool moveWindow(Window w, int x, int y, int width, int height, bool repaint) = 0;
  virtual bool setForegroundWindow(Window w) = 0;
  virtual Window activeWindow() = 0;
  virtual Window focusWindow() = 0;
  virtual Window setFocus(Window w) = 0;
  virtual std::uint32_t windowStyle(Window w) = 0;
  virtual std::uint32_t registerWindowMessage(const std::string& name) = 0;
  virtual int systemMetric(int index) = 0;
  virtual std::uint32_t systemColor(int index) = 0;  // 0x00BBGGRR
  virtual Brush createSolidBrush(std::uint32_t colour) = 0;
  virtual bool deleteObject(std::uintptr_t object) = 0;
  virtual Point cursorPos() = 0;

  // The thread's message queue. postMessage may be called from any thread.
  virtual LResult defWindowProc(Window w, std::uint32_t message, WParam wp, LParam lp) = 0;
  virtual LResult sendMessage(Window w, std::uint32_t message, WParam wp, LParam lp) = 0;
  virtual bool postMessage(Window w, std::uint32_t message, WParam wp, LParam lp) = 0;
  virtual void postQuitMessage(int exitCode) = 0;
  virtual int getMessage(Message& out) = 0;  // 0 on the quit message, -1 on failure
  virtual bool peekMessage(Message& out, bool remove) = 0;
  virtual LResult dispatchMessage(const Message& m) = 0;

  // Keyboard.
  virtual std::int16_t keyState(int virtualKey) = 0;
  virtual bool keyboardState(std::array<std::uint8_t, 256>& state) = 0;
  virtual bool setKeyboardState(const std::array<std::uint8_t, 256>& state) = 0;

  // Menus. Item ids and submenu handles travel as one number, as on Windows.
  virtual Menu createMenu() = 0;
  virtual Menu createPopupMenu() = 0;
  virtual bool destroyMenu(Menu m) = 0;
  virtual bool appendMenu(Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                          const std::optional<std::string>& caption) = 0;
  virtual std::int32_t checkMenuItem(Menu m, std::uint32_t id, std::uint32_t flags) = 0;
  virtual std::int32_t enableMenuItem(Menu m, std::uint32_t id, std::uint32_t flags) = 0;
  virtual std::int32_t menuState(Menu m, std::uint32_t id, std::uint32_t flags) = 0;  // -1 = none
  virtual bool setMenuItemBitmaps(Menu m, std::uint32_t id, std::uint32_t flags, Bitmap unchecked,
                                  Bitmap checked) = 0;
  virtual bool trackPopupMenu(Menu m, std::uint32_t flags, int x, int y, Window owner) = 0;
  virtual bool endMenu() = 0;

  // The notification icon.
  virtual bool shellNotifyIcon(TrayAction action, const TrayIconData& data) = 0;

  // Icons and bitmaps: a resource of `module` by name, or with module 0 and the
  // load-from-file flag a file by path. Sizes 0 take the image's own size.
  virtual std::uintptr_t moduleHandle() = 0;
  virtual std::uintptr_t loadImage(std::uintptr_t module, const std::string& name, ImageType type,
                                   int width, int height, std::uint32_t flags) = 0;
  virtual bool destroyIcon(Icon icon) = 0;

  // MCI in its command-message form, and the media window.
  virtual std::uint32_t mciSendCommand(DeviceId device, std::uint32_t command, std::uint32_t flags,
                                       void* params) = 0;
  virtual Window mciWndCreate(Window parent, std::uintptr_t instance, std::uint32_t style,
                              const std::optional<std::string>& file) = 0;

  // Dialogs and the shell.
  virtual bool getOpenFileName(OpenFileRequest& request) = 0;
  virtual int messageBox(Window owner, const std::string& text, const std::string& title,
                         std::uint32_t style) = 0;
  virtual bool shellAbout(Window owner, const std::string& appText, const std::string& otherText,
                          Icon icon) = 0;
  virtual std::intptr_t shellExecute(Window owner, const std::optional<std::string>& operation,
                                     const std::optional<std::string>& file,
                                     const std::optional<std::string>& parameters,
                                     const std::optional<std::string>& folder, int show) = 0;

  // Profile (INI) files with Windows' rules; values are read whole, without a
  // buffer limit. Section and key "none" list the sections and keys.
  virtual std::string profileString(const std::optional<std::string>& section,
                                    const std::optional<std::string>& key,
                                    const std::string& fallback, const std::string& file) = 0;
  virtual bool writeProfileString(const std::optional<std::string>& section,
                                  const std::optional<std::string>& key,
                                  const std::optional<std::string>& value,
                                  const std::string& file) = 0;
  // Names or key=value lines, each ended by NUL.
  virtual std::string profileSectionNames(const std::string& file) = 0;
  virtual std::string profileSection(const std::string& section, const std::string& file) = 0;
  // One save of a profile file in one piece. From holdProfileWrites(file) on, the
  // writes to that file change a copy that its reads see; saveHeldProfile() puts
  // the copy in the file's place in one replacement and ends the hold, so that
  // whatever ends the process meanwhile, the file is the old one or the new one.
  // Temporary files that an earlier save left behind go at the next save.
  virtual void holdProfileWrites(const std::string& file) = 0;
  virtual ProfileSave saveHeldProfile() = 0;

  // The process and its surroundings.
  virtual LockResult createNamedLock(const std::string& name) = 0;  // held for life
  virtual std::string exeFileName() = 0;
  virtual std::string currentFolder() = 0;
  virtual bool setCurrentFolder(const std::string& path) = 0;
  virtual std::string specialFolder(int csidl) = 0;  // "" when unknown
  virtual std::optional<std::string> shortPathName(const std::string& path) = 0;
  virtual std::optional<std::string> environment(const std::string& name) = 0;
  virtual VersionInfo versionInfo() = 0;
  virtual PathStyle pathStyle() = 0;
  virtual const char* lineEnding() = 0;  // of text files this build writes
  virtual std::uint64_t tickCount() = 0;
  virtual LocalTime localTime() = 0;
  [[noreturn]] virtual void exitProcess(int code) = 0;

  // ---- Optional entries ----------------------------------------------------

  // Painting, tab order, scroll bars, drop targets and menu bars: where windows
  // are never shown, each call finds nothing to do.
  virtual bool updateWindow(Window w) { return isWindow(w); }
  virtual Window nextTabItem(Window dialog, Window control, bool previous) {
    (void)dialog, (void)control, (void)previous;
    return Window{};
  }
  virtual bool setScrollRange(Window w, int bar, int minimum, int maximum, bool redraw) {
    (void)bar, (void)minimum, (void)maximum, (void)redraw;
    return isWindow(w);
  }
  virtual void dragAcceptFiles(Window w, bool accept) { (void)w, (void)accept; }
  virtual bool setMenu(Window w, Menu m) {
    (void)m;
    return isWindow(w);
  }

  // Keyboard input: where none is ever typed, nothing is translated, no dialog
  // navigation takes a message and no hot key can be had.
  virtual bool translateMessage(const Message& m) {
    (void)m;
    return false;
  }
  virtual bool isDialogMessage(Window dialog, const Message& m) {
    (void)dialog, (void)m;
    return false;
  }
  virtual bool registerHotKey(Window w, int id, std::uint32_t modifiers, std::uint32_t key) {
    (void)w, (void)id, (void)modifiers, (void)key;
    return false;
  }
  virtual bool unregisterHotKey(Window w, int id) {
    (void)w, (void)id;
    return false;
  }

  // What is at `path`. The default asks the C++ library, which reads the path
  // as the build's own texts.
  virtual FileKind fileKind(const std::string& path);

  // The system's registry (HKEY_LOCAL_MACHINE): a system without one has no value and no key.
  virtual std::optional<std::string> registryString(const std::string& key,
                                                    const std::string& value) {
    (void)key, (void)value;
    return std::nullopt;
  }
  virtual bool registryKeyExists(const std::string& key) {
    (void)key;
    return false;
  }

  // What the player shows (state and track), for media controls.
  virtual void playerStatus(const PlayerStatus& status) { (void)status; }

  // A WM_TIMER with wParam `id` posted to `w` every `ms` until killTimer; set
  // again, its wait starts anew. Optional: without timers, false.
  virtual bool setTimer(Window w, std::uintptr_t id, std::uint32_t ms) {
    (void)w, (void)id, (void)ms;
    return false;
  }
  virtual bool killTimer(Window w, std::uintptr_t id) {
    (void)w, (void)id;
    return false;
  }

  // How loud the media commands play, 0 to 100 of the files' own level, for
  // every device now and later; nothing else's sound changes. Optional.
  virtual void setMediaVolume(int percent) { (void)percent; }

  // Files dropped on a window that accepts them (WM_DROPFILES, its wParam the
  // drop): their full paths, and the end of the drop, which frees it. Without
  // drag and drop nothing is ever dropped.
  virtual std::vector<std::string> droppedFiles(std::uintptr_t drop) {
    (void)drop;
    return {};
  }
  virtual void finishDrop(std::uintptr_t drop) { (void)drop; }

  // The help program (WinHelp): `command` with `data` for `file`; without one, false.
  virtual bool winHelp(Window w, const std::string& file, std::uint32_t command,
                       std::uintptr_t data) {
    (void)w, (void)file, (void)command, (void)data;
    return false;
  }

  // Brings the file dialog or about box that the program shows now to the
  // front; false when it shows none.
  virtual bool bringDialogToFront() { return false; }

  // The files the program looks at next, one after another: whether each is
  // there and, with `lengths`, how long each plays (a media window opens it).
  // A backend may find out about them all at once; what it then answers for
  // one of them is what it found then, a moment before. Optional.
  virtual void lookAhead(const std::vector<std::string>& files, bool lengths) {
    (void)files, (void)lengths;
  }

  // A line for the terminal the program was started from, where the build has
  // one (standard error on the desktop).
  virtual void consoleLine(const std::string& text) { (void)text; }

  // A line for standard output, where the build has one; false where it has
  // none. Optional.
  virtual bool standardOutput(const std::string& text) {
    (void)text;
    return false;
  }

  // The entries of a folder ("." and ".." left out); none when it cannot be
  // read. A symbolic link to a folder is told apart from a folder. Optional.
  virtual std::optional<std::vector<FolderEntry>> folderEntries(const std::string& folder) {
    (void)folder;
    return std::nullopt;
  }

  // Whether the media commands play a file of this name: its extension, letter
  // case aside, is one of the formats this build plays. Optional.
  virtual bool playsFileNamed(const std::string& path) {
    (void)path;
    return false;
  }

  // A UTF-8 text in the encoding of this build's texts (the ANSI code page on
  // Windows); none when that encoding cannot hold it. Optional: builds whose
  // texts are UTF-8 keep it as it is.
  virtual std::optional<std::string> fromUtf8(const std::string& text) { return text; }

  // Hands `payload` to the copy of this program that holds the single-instance
  // lock this process found taken: its top-level window of class `windowClass`
  // is sent WM_COPYDATA with CopyData{kind, payload} (wParam names the
  // sender's window, where it has one). The answer of that window's procedure;
  // none when no copy took the message (none runs, none could be reached, or
  // it did not answer in time). A backend hands a window procedure only the
  // WM_COPYDATA it has checked comes from such a copy on the same desktop (or
  // from the desktop's own media controls). Optional.
  virtual std::optional<LResult> sendToRunningCopy(const std::string& windowClass,
                                                   std::uintptr_t kind,
                                                   const std::string& payload) {
    (void)windowClass, (void)kind, (void)payload;
    return std::nullopt;
  }
};

// The installed backend. main() installs one before anything else runs.
Platform& os();
void install(Platform* backend);

}  // namespace platform
