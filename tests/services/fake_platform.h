// A small platform for the service tests, on the emulated window system (its
// windows, queue, keyboard and profile files). What the services ask of the
// system answers what the test chose and is recorded; the rest answers a
// neutral value.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/emulated_platform.h"

namespace testing_services {

// Thrown by exitProcess in place of ending the test program, so a test can catch it and check the
// code.
struct ProcessExit {
  int code;
};

struct SentMessage {
  platform::Window window;
  std::uint32_t message;
  platform::WParam wParam;
  platform::LParam lParam;
  std::string text;  // the text lParam points to, for the open-file message
};

// One message box as it was asked for, with the owner as its raw handle value.
struct Box {
  std::uintptr_t owner;
  std::string text, title;
  std::uint32_t style;
};

// A test sets the answer fields before it calls a service and reads the record fields afterwards.
// Records are added in call order and are not cleared between calls, so a test with several steps
// counts from what is already there. The remaining overrides return fixed values, chosen so that
// most calls appear to succeed.
class FakePlatform : public portable::EmulatedPlatform {
 public:
  // Chosen answers.
  platform::PathStyle style = platform::PathStyle::Windows;
  platform::VersionInfo version;
  std::map<std::string, std::string> registryValues;  // "key|value" -> data
  // Separate from registryValues: giving a value there does not make its key exist here.
  std::vector<std::string> registryKeys;
  std::string exePath = "C:\\SONVEL\\sonvel.exe";
  // By CSIDL number; a missing entry answers an empty string.
  std::map<int, std::string> specialFolders;
  std::map<std::string, std::string> shortPaths;  // missing: the call fails
  // setCurrentFolder accepts only these. The starting folder is not among them, so a test that
  // wants to return to it has to list it.
  std::vector<std::string> folders;               // folders that exist
  std::string current = "C:\\";
  // Not null, so by default there is an active window to own dialogs. A test sets Window{} for the
  // case without one.
  platform::Window active{7};
  // The dialog: fills the request, answers true or false.
  std::function<bool(platform::OpenFileRequest&)> dialog;
  // The media window: the window made for a file (0 = creation fails), and its replies.
  std::function<platform::Window(const std::optional<std::string>&)> makeMediaWindow =
      [](const std::optional<std::string>&) { return platform::Window(500); };
  std::function<platform::LResult(const SentMessage&)> reply = [](const SentMessage&) {
    return platform::LResult(0);
  };

  // Records.
  std::vector<platform::OpenFileRequest> dialogRequests;
  std::vector<std::string> dialogTitles;
  std::vector<SentMessage> sent;
  std::vector<Box> boxes;
  // The arguments of one mciWndCreate call. An absent file stays distinct from an empty name.
  struct Created {
    platform::Window parent;
    std::uintptr_t instance;
    std::uint32_t style;
    std::optional<std::string> file;
  };
  std::vector<Created> mediaWindows;
  // The arguments of one moveWindow call, in pixels as passed.
  struct Moved {
    platform::Window window;
    int x, y, width, height;
    bool repaint;
  };
  std::vector<Moved> moves;
  struct About {
    std::uintptr_t owner;
    std::string app, other;
    std::uintptr_t icon;
  };
  std::vector<About> abouts;
  // The arguments of one shellExecute call; the optional texts keep "not given" apart from "given
  // but empty".
  struct Launch {
    std::uintptr_t owner;
    std::optional<std::string> operation, file, parameters, folder;
    int show;
  };
  std::vector<Launch> launches;
  // ShellExecute reports success with a value above 32, so a launch works by default. Set 32 or
  // less to play a failed one.
  std::intptr_t launchResult = 42;

  // The window being moved is one the test chose (the media window): the move is
  // recorded and succeeds, without the system's messages.
  bool moveWindow(platform::Window w, int x, int y, int width, int height, bool repaint) override {
    // Only recorded: the emulated window keeps its old place and size, so a test checks moves and
    // not the window.
    moves.push_back({w, x, y, width, height, repaint});
    return true;
  }
  platform::Window activeWindow() override { return active; }
  // Recorded and answered by `reply`; no window procedure runs.
  platform::LResult sendMessage(platform::Window w, std::uint32_t message, platform::WParam wp,
                                platform::LParam lp) override;
  int systemMetric(int) override { return 0; }
  platform::Brush createSolidBrush(std::uint32_t) override { return platform::Brush(1); }
  bool deleteObject(std::uintptr_t) override { return true; }
  platform::Point cursorPos() override { return {}; }

  // Every menu gets the same handle. It is not null, so creation counts as successful, but tests
  // cannot tell menus apart by it.
  platform::Menu createMenu() override { return platform::Menu(1); }
  platform::Menu createPopupMenu() override { return platform::Menu(1); }
  bool destroyMenu(platform::Menu) override { return true; }
  bool appendMenu(platform::Menu, std::uint32_t, std::uintptr_t,
                  const std::optional<std::string>&) override {
    return true;
  }
  std::int32_t checkMenuItem(platform::Menu, std::uint32_t, std::uint32_t) override { return 0; }
  std::int32_t enableMenuItem(platform::Menu, std::uint32_t, std::uint32_t) override { return 0; }
  // -1 is the answer Windows gives for an item that does not exist.
  std::int32_t menuState(platform::Menu, std::uint32_t, std::uint32_t) override { return -1; }
  bool setMenuItemBitmaps(platform::Menu, std::uint32_t, std::uint32_t, platform::Bitmap,
                          platform::Bitmap) override {
    return true;
  }
  bool trackPopupMenu(platform::Menu, std::uint32_t, int, int, platform::Window) override {
    return false;
  }
  bool endMenu() override { return true; }

  bool shellNotifyIcon(platform::TrayAction, const platform::TrayIconData&) override {
    return true;
  }
  // 0 means that no image was loaded, so callers take their path without one.
  std::uintptr_t loadImage(std::uintptr_t, const std::string&, platform::ImageType, int, int,
                           std::uint32_t) override {
    return 0;
  }
  bool destroyIcon(platform::Icon) override { return true; }

  // 0 is success for MCI, so each command seems to work although no device is there.
  std::uint32_t mciSendCommand(platform::DeviceId, std::uint32_t, std::uint32_t, void*) override {
    return 0;
  }
  platform::Window mciWndCreate(platform::Window parent, std::uintptr_t instance,
                                std::uint32_t style,
                                const std::optional<std::string>& file) override {
    // Recorded before the answer is made, so an attempt that fails with window 0 is in the list
    // too.
    mediaWindows.push_back({parent, instance, style, file});
    return makeMediaWindow(file);
  }

  bool getOpenFileName(platform::OpenFileRequest& request) override {
    // The dialog runs first, so the recorded request includes what it wrote: the file buffer, the
    // extension offset and an error code. With no dialog set the answer is false, as for a cancel.
    bool ok = dialog ? dialog(request) : false;
    dialogRequests.push_back(request);
    return ok;
  }
  int messageBox(platform::Window owner, const std::string& text, const std::string& title,
                 std::uint32_t style) override {
    boxes.push_back({owner.value, text, title, style});
    // 1 is IDOK, so each box is answered with OK at once.
    return 1;
  }
  bool shellAbout(platform::Window owner, const std::string& appText, const std::string& otherText,
                  platform::Icon icon) override {
    abouts.push_back({owner.value, appText, otherText, icon.value});
    return true;
  }
  std::intptr_t shellExecute(platform::Window owner, const std::optional<std::string>& operation,
                             const std::optional<std::string>& file,
                             const std::optional<std::string>& parameters,
                             const std::optional<std::string>& folder, int show) override {
    launches.push_back({owner.value, operation, file, parameters, folder, show});
    return launchResult;
  }

  // Reports the lock as newly created on each call, as if no other instance were running.
  platform::LockResult createNamedLock(const std::string&) override {
    return platform::LockResult::Created;
  }
  std::string exeFileName() override { return exePath; }
  std::string currentFolder() override { return current; }
  bool setCurrentFolder(const std::string& path) override;
  std::string specialFolder(int csidl) override {
    auto it = specialFolders.find(csidl);
    return it == specialFolders.end() ? std::string() : it->second;
  }
  // Only paths listed by the test have a short form, which lets a test play the failure by leaving
  // one out.
  std::optional<std::string> shortPathName(const std::string& path) override {
    auto it = shortPaths.find(path);
    if (it == shortPaths.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> environment(const std::string&) override { return std::nullopt; }
  platform::VersionInfo versionInfo() override { return version; }
  std::optional<std::string> registryString(const std::string& key,
                                            const std::string& value) override {
    // Key and value name are joined with '|' exactly as the test wrote them; letter case counts,
    // unlike in the Windows registry.
    auto it = registryValues.find(key + "|" + value);
    if (it == registryValues.end()) return std::nullopt;
    return it->second;
  }
  bool registryKeyExists(const std::string& key) override;
  platform::PathStyle pathStyle() override { return style; }
  const char* lineEnding() override { return "\r\n"; }
  std::uint64_t tickCount() override { return 0; }
  platform::LocalTime localTime() override { return {}; }
  // Leaving by an exception keeps the promise of noreturn and still runs the destructors on the
  // way to the test.
  [[noreturn]] void exitProcess(int code) override { throw ProcessExit{code}; }

 protected:
  portable::WindowThread& currentThread() override { return thread_; }
  // The fake has a single thread, so another id is unknown and gives null.
  portable::WindowThread* thread(int id) override { return id == thread_.id ? &thread_ : nullptr; }
  // Nothing else posts: an empty queue stays empty.
  void waitForMessage(portable::WindowThread&) override { postQuitMessage(0); }

 private:
  // Holds the state the emulated window system keeps for a thread. It lives in the fake, so a new
  // fake starts with a new one.
  portable::WindowThread thread_;
};

// Installs a fresh fake for the life of the object.
class InstalledFake {
 public:
  // The fake is fully constructed before this body runs, and the destructor uninstalls it before
  // it is destroyed, so the platform pointer does not outlive it. Two of these must not overlap:
  // the end of either one leaves no platform installed.
  InstalledFake() { platform::install(&fake); }
  ~InstalledFake() { platform::install(nullptr); }
  FakePlatform fake;
};

}  // namespace testing_services
