// The Linux desktop backend: Qt 6 for the loop, tray, menus and dialogs,
// GStreamer for playback and lengths. main() makes the QApplication first.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace desktop {

// The program's words for what the backend says on its behalf when the program
// cannot run on this desktop, before it could show anything itself.
struct ProgramTexts {
  std::string noDisplay;    // the terminal's line when there is no display to open
  std::string noTrayTitle;  // the box's title when the desktop has no notification area
  std::string noTray;       // that box's text, also the terminal's line after the
                            // program's name
};

class DesktopPlatform : public platform::Platform {
 public:
  DesktopPlatform();
  ~DesktopPlatform() override;
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  bool registerClass(const platform::WindowClass& cls) override;
  bool unregisterClass(const std::string& name) override;
  platform::Window createWindow(const platform::WindowCreation& creation) override;
  bool destroyWindow(platform::Window w) override;
  bool isWindow(platform::Window w) override;
  bool showWindow(platform::Window w, int command) override;
  bool isWindowVisible(platform::Window w) override;
  bool enableWindow(platform::Window w, bool enable) override;
  bool moveWindow(platform::Window w, int x, int y, int width, int height, bool repaint) override;
  bool setForegroundWindow(platform::Window w) override;
  platform::Window activeWindow() override;
  platform::Window focusWindow() override;
  platform::Window setFocus(platform::Window w) override;
  std::uint32_t windowStyle(platform::Window w) override;
  std::uint32_t registerWindowMessage(const std::string& name) override;
  int systemMetric(int index) override;
  std::uint32_t systemColor(int index) override;
  platform::Brush createSolidBrush(std::uint32_t colour) override;
  bool deleteObject(std::uintptr_t object) override;
  platform::Point cursorPos() override;

  platform::LResult defWindowProc(platform::Window w, std::uint32_t message, platform::WParam wp,
                                  platform::LParam lp) override;
  platform::LResult sendMessage(platform::Window w, std::uint32_t message, platform::WParam wp,
                                platform::LParam lp) override;
  bool postMessage(platform::Window w, std::uint32_t message, platform::WParam wp,
                   platform::LParam lp) override;
  void postQuitMessage(int exitCode) override;
  int getMessage(platform::Message& out) override;
  bool peekMessage(platform::Message& out, bool remove) override;
  platform::LResult dispatchMessage(const platform::Message& m) override;

  std::int16_t keyState(int virtualKey) override;
  bool keyboardState(std::array<std::uint8_t, 256>& state) override;
  bool setKeyboardState(const std::array<std::uint8_t, 256>& state) override;

  platform::Menu createMenu() override;
  platform::Menu createPopupMenu() override;
  bool destroyMenu(platform::Menu m) override;
  bool appendMenu(platform::Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                  const std::optional<std::string>& caption) override;
  std::int32_t checkMenuItem(platform::Menu m, std::uint32_t id, std::uint32_t flags) override;
  std::int32_t enableMenuItem(platform::Menu m, std::uint32_t id, std::uint32_t flags) override;
  std::int32_t menuState(platform::Menu m, std::uint32_t id, std::uint32_t flags) override;
  bool setMenuItemBitmaps(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                          platform::Bitmap unchecked, platform::Bitmap checked) override;
  bool trackPopupMenu(platform::Menu m, std::uint32_t flags, int x, int y,
                      platform::Window owner) override;
  bool endMenu() override;

  bool shellNotifyIcon(platform::TrayAction action, const platform::TrayIconData& data) override;

  std::uintptr_t moduleHandle() override;
  std::uintptr_t loadImage(std::uintptr_t module, const std::string& name, platform::ImageType type,
                           int width, int height, std::uint32_t flags) override;
  bool destroyIcon(platform::Icon icon) override;

  std::uint32_t mciSendCommand(platform::DeviceId device, std::uint32_t command,
                               std::uint32_t flags, void* params) override;
  platform::Window mciWndCreate(platform::Window parent, std::uintptr_t instance,
                                std::uint32_t style,
                                const std::optional<std::string>& file) override;

  bool getOpenFileName(platform::OpenFileRequest& request) override;
  int messageBox(platform::Window owner, const std::string& text, const std::string& title,
                 std::uint32_t style) override;
  bool shellAbout(platform::Window owner, const std::string& appText, const std::string& otherText,
                  platform::Icon icon) override;
  std::intptr_t shellExecute(platform::Window owner, const std::optional<std::string>& operation,
                             const std::optional<std::string>& file,
                             const std::optional<std::string>& parameters,
                             const std::optional<std::string>& folder, int show) override;

  std::string profileString(const std::optional<std::string>& section,
                            const std::optional<std::string>& key, const std::string& fallback,
                            const std::string& file) override;
  bool writeProfileString(const std::optional<std::string>& section,
                          const std::optional<std::string>& key,
                          const std::optional<std::string>& value,
                          const std::string& file) override;
  std::string profileSectionNames(const std::string& file) override;
  std::string profileSection(const std::string& section, const std::string& file) override;
  void holdProfileWrites(const std::string& file) override;
  platform::ProfileSave saveHeldProfile() override;

  platform::LockResult createNamedLock(const std::string& name) override;
  std::string exeFileName() override;
  std::string currentFolder() override;
  bool setCurrentFolder(const std::string& path) override;
  std::string specialFolder(int csidl) override;
  std::optional<std::string> shortPathName(const std::string& path) override;
  std::optional<std::string> environment(const std::string& name) override;
  platform::VersionInfo versionInfo() override;
  platform::PathStyle pathStyle() override;
  const char* lineEnding() override;
  std::uint64_t tickCount() override;
  platform::LocalTime localTime() override;
  [[noreturn]] void exitProcess(int code) override;
  // The desktop's media controls follow the player (MPRIS on the session bus).
  void playerStatus(const platform::PlayerStatus& status) override;
  bool bringDialogToFront() override;
  void consoleLine(const std::string& text) override;
  bool standardOutput(const std::string& text) override;
  std::optional<std::vector<platform::FolderEntry>> folderEntries(
      const std::string& folder) override;
  bool playsFileNamed(const std::string& path) override;
  // Over the session bus, to the copy that holds the lock under its own name.
  std::optional<platform::LResult> sendToRunningCopy(const std::string& windowClass,
                                                     std::uintptr_t kind,
                                                     const std::string& payload) override;

  // How long the first tray icon waits for a notification area (default 10 s).
  void setTrayWaitMs(int ms);
  void setProgramTexts(ProgramTexts texts);
  // A termination signal or the session manager's order to end sends the
  // end-of-session messages to every live top-level window, then ends with 0.
  void endWithTheSession();
  // Waits until the sound output has played everything it holds and has
  // closed (a recording of it is then whole).
  void playOutSound();
  // The media window's answers (its window procedure forwards here).
  platform::LResult mediaWindowMessage(platform::Window w, std::uint32_t message,
                                       platform::WParam wp, platform::LParam lp);

 private:
  // What endWithTheSession() runs, at once (unless it is already running).
  void endSessionNow();
  // What the session bus handed over, to its windows.
  void deliverCopyData();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
