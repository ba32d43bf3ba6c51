// The Linux desktop backend: Qt 6 for the loop, tray, menus and dialogs,
// GStreamer for playback and lengths. main() makes the QApplication first.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/portable/emulated_platform.h"

namespace desktop {

// The program's words for what the backend says on its behalf when the program
// cannot run on this desktop, before it could show anything itself.
struct ProgramTexts {
  std::string noDisplay;    // the terminal's line when there is no display to open
  std::string noTrayTitle;  // the box's title when the desktop has no notification area
  std::string noTray;       // that box's text (paragraphs apart by a blank line), also
                            // the terminal's line after the program's name
};

class DesktopPlatform : public portable::EmulatedPlatform {
 public:
  DesktopPlatform();
  ~DesktopPlatform() override;
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  // Windows, classes, the message queue, the keyboard state, the module handle
  // and the profile functions are the emulated system's (EmulatedPlatform).
  int systemMetric(int index) override;
  platform::Brush createSolidBrush(std::uint32_t colour) override;
  bool deleteObject(std::uintptr_t object) override;
  platform::Point cursorPos() override;
  // Thread messages of the desktop's own: what the session bus handed over.
  platform::LResult dispatchMessage(const platform::Message& m) override;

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

  platform::LockResult createNamedLock(const std::string& name) override;
  std::string exeFileName() override;
  std::string currentFolder() override;
  bool setCurrentFolder(const std::string& path) override;
  std::string specialFolder(int csidl) override;
  std::optional<std::string> shortPathName(const std::string& path) override;
  platform::FileKind fileKind(const std::string& path) override;
  void lookAhead(const std::vector<std::string>& files, bool lengths) override;
  std::optional<std::string> environment(const std::string& name) override;
  platform::VersionInfo versionInfo() override;
  std::uint64_t tickCount() override;
  platform::LocalTime localTime() override;
  [[noreturn]] void exitProcess(int code) override;
  // The desktop's media controls follow the player (MPRIS on the session bus).
  void playerStatus(const platform::PlayerStatus& status) override;
  void setMediaVolume(int percent) override;
  bool setTimer(platform::Window w, std::uintptr_t id, std::uint32_t ms) override;
  bool killTimer(platform::Window w, std::uintptr_t id) override;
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
  // Starts the look for a notification area, whose answer the first icon takes.
  void askForTrayAhead();
  void setProgramTexts(ProgramTexts texts);
  // A termination signal or the session manager's order to end sends the
  // end-of-session messages to every live top-level window, then ends with 0.
  void endWithTheSession();
  // Waits until the sound output has played everything it holds and has
  // closed (a recording of it is then whole).
  void playOutSound();

 protected:
  portable::WindowThread& currentThread() override;
  portable::WindowThread* thread(int id) override;
  void beforeLook(portable::WindowThread& t, bool peeking) override;
  void waitForMessage(portable::WindowThread& t) override;
  // The media window measures its file when it is made and answers the length;
  // playing goes through the media commands, not through it.
  platform::LResult mediaWindowProc(platform::Window w, std::uint32_t message, platform::WParam wp,
                                    platform::LParam lp) override;
  void windowGone(const portable::WindowRecord& w) override;

 private:
  std::int64_t lengthOf(const std::string& file);  // of a media window's file
  // What endWithTheSession() runs, at once (unless it is already running).
  void endSessionNow();
  // What the session bus handed over, to its windows.
  void deliverCopyData();
  // The tray icon's name in the icon theme, looked up once the program first waits.
  void nameTrayIcon();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
