// The Windows backend: every call is the real ANSI Win32 service.
//
// This header stays free of the system headers so that code above the boundary
// (and main) can name the backend; only the backend's own sources include them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace win32 {

// Windows, menus and icons cross this boundary as platform:: values; in the window calls hwnd()
// and window() convert them each time, so the object keeps no table of windows. Its own state is
// the mutex list and the held profile at the end. The window procedures of registered classes are
// not members: they sit in a map in windows.cpp, because the system's callback receives no object
// pointer.
class Win32Platform final : public platform::Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;
  // A copy would carry the same raw mutex handles and the same held profile, leaving two objects
  // that each take themselves for the owner.
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // Windows and classes.
  bool registerClass(const platform::WindowClass& cls) override;
  // The system refuses while a window of the class still exists, so destroy the windows first.
  bool unregisterClass(const std::string& name) override;
  platform::Window createWindow(const platform::WindowCreation& creation) override;
  bool destroyWindow(platform::Window w) override;
  bool isWindow(platform::Window w) override;
  // The result is ShowWindow's: whether the window was visible before the call, not whether the
  // call worked. Showing a hidden window therefore returns false.
  bool showWindow(platform::Window w, int command) override;
  bool isWindowVisible(platform::Window w) override;
  // Returns whether the window was disabled before the call, so false is the normal answer when
  // disabling an enabled window.
  bool enableWindow(platform::Window w, bool enable) override;
  bool moveWindow(platform::Window w, int x, int y, int width, int height, bool repaint) override;
  bool updateWindow(platform::Window w) override;
  // The system may refuse to let a background process take the foreground; false reports that.
  bool setForegroundWindow(platform::Window w) override;
  // This and focusWindow() look only at the calling thread's message queue, so a window of another
  // program shows up as a null handle.
  platform::Window activeWindow() override;
  platform::Window focusWindow() override;
  // Returns the window that had the focus before. A null result can mean either that none had it
  // or that the call failed.
  platform::Window setFocus(platform::Window w) override;
  std::uint32_t windowStyle(platform::Window w) override;
  platform::Window nextTabItem(platform::Window dialog, platform::Window control,
                               bool previous) override;
  bool setScrollRange(platform::Window w, int bar, int minimum, int maximum, bool redraw) override;
  void dragAcceptFiles(platform::Window w, bool accept) override;
  // The same name gives the same number in each program of the session, which lets separate
  // processes agree on a message. 0 means failure.
  std::uint32_t registerWindowMessage(const std::string& name) override;
  bool setTimer(platform::Window w, std::uintptr_t id, std::uint32_t ms) override;
  bool killTimer(platform::Window w, std::uintptr_t id) override;
  int systemMetric(int index) override;
  // The colour has red in the lowest byte: pure red is 0x000000FF and pure blue 0x00FF0000, the
  // reverse of the usual RRGGBB notation.
  std::uint32_t systemColor(int index) override;
  platform::Brush createSolidBrush(std::uint32_t colour) override;
  bool deleteObject(std::uintptr_t object) override;
  platform::Point cursorPos() override;

  // The thread's message queue.
  platform::LResult defWindowProc(platform::Window w, std::uint32_t message, platform::WParam wp,
                                  platform::LParam lp) override;
  platform::LResult sendMessage(platform::Window w, std::uint32_t message, platform::WParam wp,
                                platform::LParam lp) override;
  bool postMessage(platform::Window w, std::uint32_t message, platform::WParam wp,
                   platform::LParam lp) override;
  void postQuitMessage(int exitCode) override;
  // An int, not a bool, because GetMessage has three outcomes: positive for a message, 0 for
  // WM_QUIT and -1 for an error. A loop that tests for non-zero would keep running on an error.
  int getMessage(platform::Message& out) override;
  bool peekMessage(platform::Message& out, bool remove) override;
  bool translateMessage(const platform::Message& m) override;
  platform::LResult dispatchMessage(const platform::Message& m) override;
  // True means the message has already been handled as dialog navigation, so it must not also go
  // to translateMessage and dispatchMessage.
  bool isDialogMessage(platform::Window dialog, const platform::Message& m) override;

  // Keyboard.
  std::int16_t keyState(int virtualKey) override;
  bool keyboardState(std::array<std::uint8_t, 256>& state) override;
  bool setKeyboardState(const std::array<std::uint8_t, 256>& state) override;
  // The key press arrives as WM_HOTKEY with `id` in its WPARAM. Registration fails when the
  // combination is already taken elsewhere in the session.
  bool registerHotKey(platform::Window w, int id, std::uint32_t modifiers,
                      std::uint32_t key) override;
  bool unregisterHotKey(platform::Window w, int id) override;

  // Menus.
  platform::Menu createMenu() override;
  platform::Menu createPopupMenu() override;
  bool destroyMenu(platform::Menu m) override;
  // `idOrSubmenu` is a command id, or a submenu's handle when the flags include MF_POPUP. The
  // caption is optional because a separator has no text.
  bool appendMenu(platform::Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                  const std::optional<std::string>& caption) override;
  // For an item that does not exist the system answers 0xFFFFFFFF, which is -1 as a signed 32-bit
  // value. This holds for the next two calls as well.
  std::int32_t checkMenuItem(platform::Menu m, std::uint32_t id, std::uint32_t flags) override;
  std::int32_t enableMenuItem(platform::Menu m, std::uint32_t id, std::uint32_t flags) override;
  std::int32_t menuState(platform::Menu m, std::uint32_t id, std::uint32_t flags) override;
  // The menu does not take ownership of the bitmaps: they must outlive their use in it and be
  // deleted separately.
  bool setMenuItemBitmaps(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                          platform::Bitmap unchecked, platform::Bitmap checked) override;
  bool trackPopupMenu(platform::Menu m, std::uint32_t flags, int x, int y,
                      platform::Window owner) override;
  // The window's former menu is detached, not destroyed; whoever holds it must still destroy it.
  bool setMenu(platform::Window w, platform::Menu m) override;
  bool endMenu() override;

  // The notification icon.
  bool shellNotifyIcon(platform::TrayAction action, const platform::TrayIconData& data) override;

  // Icons and bitmaps.
  std::uintptr_t moduleHandle() override;
  std::uintptr_t loadImage(std::uintptr_t module, const std::string& name, platform::ImageType type,
                           int width, int height, std::uint32_t flags) override;
  bool destroyIcon(platform::Icon icon) override;

  // MCI and the media window.
  std::uint32_t mciSendCommand(platform::DeviceId device, std::uint32_t command,
                               std::uint32_t flags, void* params) override;
  platform::Window mciWndCreate(platform::Window parent, std::uintptr_t instance,
                                std::uint32_t style,
                                const std::optional<std::string>& file) override;

  // Dialogs and the shell.
  bool getOpenFileName(platform::OpenFileRequest& request) override;
  int messageBox(platform::Window owner, const std::string& text, const std::string& title,
                 std::uint32_t style) override;
  bool shellAbout(platform::Window owner, const std::string& appText, const std::string& otherText,
                  platform::Icon icon) override;
  // ShellExecute reports success as a value above 32 and errors as 32 or less, so the result must
  // not be tested as a boolean.
  std::intptr_t shellExecute(platform::Window owner, const std::optional<std::string>& operation,
                             const std::optional<std::string>& file,
                             const std::optional<std::string>& parameters,
                             const std::optional<std::string>& folder, int show) override;
  std::vector<std::string> droppedFiles(std::uintptr_t drop) override;
  // Releases the drop's memory, so the names must be read with droppedFiles() first and the handle
  // not used afterwards.
  void finishDrop(std::uintptr_t drop) override;
  bool winHelp(platform::Window w, const std::string& file, std::uint32_t command,
               std::uintptr_t data) override;

  // Profile (INI) files.
  std::string profileString(const std::optional<std::string>& section,
                            const std::optional<std::string>& key, const std::string& fallback,
                            const std::string& file) override;
  // An absent value differs from an empty one: for the system's INI call a null value removes the
  // key, and a null key removes the whole section.
  bool writeProfileString(const std::optional<std::string>& section,
                          const std::optional<std::string>& key,
                          const std::optional<std::string>& value,
                          const std::string& file) override;
  std::string profileSectionNames(const std::string& file) override;
  std::string profileSection(const std::string& section, const std::string& file) override;
  // There is one slot for a held profile, so two files cannot be held at the same time.
  void holdProfileWrites(const std::string& file) override;
  platform::ProfileSave saveHeldProfile() override;

  // The process and its surroundings.
  platform::LockResult createNamedLock(const std::string& name) override;
  std::string exeFileName() override;
  std::string currentFolder() override;
  bool setCurrentFolder(const std::string& path) override;
  std::string specialFolder(int csidl) override;
  std::optional<std::string> shortPathName(const std::string& path) override;
  platform::FileKind fileKind(const std::string& path) override;
  std::optional<std::string> environment(const std::string& name) override;
  platform::VersionInfo versionInfo() override;
  std::optional<std::string> registryString(const std::string& key,
                                            const std::string& value) override;
  bool registryKeyExists(const std::string& key) override;
  platform::PathStyle pathStyle() override;
  const char* lineEnding() override;
  std::uint64_t tickCount() override;
  platform::LocalTime localTime() override;
  [[noreturn]] void exitProcess(int code) override;

  // The player's window takes the keyboard's media keys.
  void playerStatus(const platform::PlayerStatus& status) override;
  bool bringDialogToFront() override;

  // A second start hands its files to the first copy's main window (WM_COPYDATA).
  std::optional<platform::LResult> sendToRunningCopy(const std::string& windowClass,
                                                     std::uintptr_t kind,
                                                     const std::string& payload) override;
  // No value is distinct from an empty list, so test the optional before treating the folder as
  // having no entries.
  std::optional<std::vector<platform::FolderEntry>> folderEntries(
      const std::string& folder) override;
  bool playsFileNamed(const std::string& path) override;
  // To the ANSI code page; none when it cannot hold every character.
  std::optional<std::string> fromUtf8(const std::string& text) override;

 private:
  // The profile file whose writes are held: they go to a copy next to it, made at
  // the first write, which the save moves over the file.
  struct HeldProfile {
    std::string file;
    std::string copy;           // "" until the first write
    unsigned long failure = 0;  // the system's error of a failed write to the copy
  };
  bool makeProfileCopy();
  std::string profilePath(const std::string& file) const;  // the copy while it stands in

  // HANDLE is a void pointer, so the list can be declared without the system headers.
  std::vector<void*> locks_;  // named mutexes, held open for the process's life
  // Together with `copy` this tells three states apart: no value means no hold, a value with an
  // empty `copy` means held but not yet written, and a non-empty `copy` means writes have begun.
  std::optional<HeldProfile> held_;
};

}  // namespace win32
