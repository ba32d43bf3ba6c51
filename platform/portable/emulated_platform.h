// What Windows provides and the sim and desktop backends emulate, written once:
// window classes (the system's own ones included) and windows with the system's
// order of messages, the thread's message queue with the quit request last,
// activation and focus, registered messages, the keyboard state, the module
// handle and the profile functions.
//
// A backend built on it adds what its host has: how a thread waits for a message,
// how a call runs on another thread, the media window's answers, and what it
// records. Each thread of windows has its own queue, classes, focus and profile
// files; the desktop program has one, the sim runs each simulated process as one.
// The host is a POSIX system: its paths, and "\n" at the end of a written line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/portable/message_queue.h"
#include "platform/portable/profile.h"

namespace portable {

// The program's own module, at the address where the system loads an executable.
inline constexpr std::uintptr_t kModuleHandle = 0x00400000;
// How a text file that the host writes ends its lines.
inline constexpr const char* kLineEnding = "\n";
// The class of the media window that mciWndCreate makes.
inline constexpr const char* kMediaWindowClass = "MCIWndClass";

// The classes that the system itself provides.
enum class BuiltinClass { None, Static, Tooltip, MediaWindow };

struct WindowRecord {
  platform::Window handle;
  int thread = 0;         // the thread that made it
  std::string className;  // as its creation spelled it
  BuiltinClass builtin = BuiltinClass::None;
  platform::WindowProc proc = nullptr;
  std::string title;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  platform::Window parent;  // a child's parent, another window's owner
  bool visible = false;     // its own flag; isWindowVisible() also asks the parents
  bool enabled = true;
  bool destroying = false;
  int x = 0, y = 0, width = 0, height = 0;
  std::uintptr_t image = 0;           // a static control's image (STM_SETIMAGE)
  platform::LParam maxTipWidth = -1;  // a tooltip's widest line (TTM_SETMAXTIPWIDTH)
};

struct WindowThread {
  int id = 0;
  MessageQueue queue;
  std::map<std::string, platform::WindowClass> classes;  // by lower-case name
  platform::Window active, focus;
  std::array<std::uint8_t, 256> keyboard{};
  ProfileFiles profiles{kLineEnding};
};

class EmulatedPlatform : public platform::Platform {
 public:
  bool registerClass(const platform::WindowClass& cls) override;
  bool unregisterClass(const std::string& name) override;
  platform::Window createWindow(const platform::WindowCreation& creation) override;
  bool destroyWindow(platform::Window w) override;
  bool isWindow(platform::Window w) override;  // any thread
  bool showWindow(platform::Window w, int command) override;
  bool isWindowVisible(platform::Window w) override;
  bool enableWindow(platform::Window w, bool enable) override;
  bool moveWindow(platform::Window w, int x, int y, int width, int height, bool repaint) override;
  bool setForegroundWindow(platform::Window w) override;
  platform::Window activeWindow() override;
  platform::Window focusWindow() override;
  platform::Window setFocus(platform::Window w) override;
  std::uint32_t windowStyle(platform::Window w) override;
  platform::Window nextTabItem(platform::Window dialog, platform::Window control,
                               bool previous) override;
  std::uint32_t registerWindowMessage(const std::string& name) override;
  std::uint32_t systemColor(int index) override;

  platform::LResult defWindowProc(platform::Window w, std::uint32_t message, platform::WParam wp,
                                  platform::LParam lp) override;
  platform::LResult sendMessage(platform::Window w, std::uint32_t message, platform::WParam wp,
                                platform::LParam lp) override;
  // Any thread may post to a window; a thread message goes to the calling thread.
  bool postMessage(platform::Window w, std::uint32_t message, platform::WParam wp,
                   platform::LParam lp) override;
  void postQuitMessage(int exitCode) override;
  int getMessage(platform::Message& out) override;
  bool peekMessage(platform::Message& out, bool remove) override;
  platform::LResult dispatchMessage(const platform::Message& m) override;

  std::int16_t keyState(int virtualKey) override;
  bool keyboardState(std::array<std::uint8_t, 256>& state) override;
  bool setKeyboardState(const std::array<std::uint8_t, 256>& state) override;

  std::uintptr_t moduleHandle() override;
  platform::PathStyle pathStyle() override;
  const char* lineEnding() override;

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

  // ---- The window table, for the backend and what it shows of it ------------
  // A live window's record; only the thread that has the turn reads records.
  WindowRecord* windowRecord(platform::Window w);
  const WindowRecord* windowRecord(platform::Window w) const;
  // Every live window, in the order they were made (handles only grow).
  const std::map<std::uintptr_t, WindowRecord>& windowTable() const { return windows_; }
  platform::Window findWindow(const std::string& className, std::optional<int> thread = {}) const;
  // The thread's windows that get the end-of-session messages, in the order made.
  std::vector<platform::Window> endOfSessionWindows(int thread) const;
  platform::Window foregroundWindow() const { return foreground_; }
  // The user turns to another program: the foreground window is deactivated.
  void loseForeground();
  // A thread that ends without a word: its windows, classes and queue go, no
  // message is sent.
  void forgetThread(WindowThread& t);
  // The window's procedure, or the system's own for its built-in classes.
  platform::LResult callWindowProc(platform::Window w, std::uint32_t message, platform::WParam wp,
                                   platform::LParam lp);
  // A media window (kMediaWindowClass); none when it cannot be made.
  platform::Window createMediaWindow(platform::Window parent, std::uint32_t style);

 protected:
  // The thread that calls now.
  virtual WindowThread& currentThread() = 0;
  // A thread by id, none when it is gone; asked from any thread.
  virtual WindowThread* thread(int id) = 0;
  // Runs `call` on `owner`, as a message sent to another thread is run there.
  // The default runs it here (a backend with one thread).
  virtual void runOnThread(WindowThread& owner, const std::function<void()>& call);
  // Before each look at the queue: the host's own pending work.
  virtual void beforeLook(WindowThread& t, bool peeking) { (void)t, (void)peeking; }
  // getMessage found the queue empty: returns once work may have come.
  virtual void waitForMessage(WindowThread& t) = 0;
  // Each message as a window procedure is given it.
  virtual void heard(platform::Window w, std::uint32_t message, platform::WParam wp,
                     platform::LParam lp) {
    (void)w, (void)message, (void)wp, (void)lp;
  }
  // The media window's procedure: its own messages, the rest to defWindowProc.
  virtual platform::LResult mediaWindowProc(platform::Window w, std::uint32_t message,
                                            platform::WParam wp, platform::LParam lp) {
    return defWindowProc(w, message, wp, lp);
  }
  // A window has had its WM_DESTROY and leaves the table: what the backend kept for it goes.
  virtual void windowGone(const WindowRecord& w) { (void)w; }
  // Where the profile file of this name is (the name as given by default).
  virtual std::string profilePath(const std::string& file) { return file; }

 private:
  // callWindowProc for a record already found.
  platform::LResult callWindowProc(WindowRecord* rec, std::uint32_t message, platform::WParam wp,
                                   platform::LParam lp);
  void sendDestroy(platform::Window w, std::vector<platform::Window>& gone);
  std::vector<platform::Window> dependents(platform::Window w, bool children) const;
  void addWindow(WindowRecord record);
  void removeWindow(platform::Window w);

  mutable std::mutex tables_;  // the window table's entries come and go under it
  std::map<std::uintptr_t, WindowRecord> windows_;
  std::uintptr_t nextWindow_ = 0x10010;
  platform::Window foreground_;
  std::map<std::string, std::uint32_t> registeredMessages_;  // by lower-case name
};

}  // namespace portable
