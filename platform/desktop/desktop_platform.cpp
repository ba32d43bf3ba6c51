#include "platform/desktop/desktop_platform.h"

#include <unistd.h>

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>

#include "platform/constants.h"
#include "platform/desktop/copy_data_mailbox.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/image_table.h"
#include "platform/desktop/instance_lock.h"
#include "platform/desktop/media/extensions.h"
#include "platform/desktop/media/media_length.h"
#include "platform/desktop/media/media_loader.h"
#include "platform/desktop/menu_table.h"
#include "platform/desktop/message_queue.h"
#include "platform/desktop/mpris.h"
#include "platform/desktop/process_services.h"
#include "platform/desktop/running_copy.h"
#include "platform/desktop/session_end.h"
#include "platform/desktop/tray.h"
#include "platform/desktop/window_table.h"
#include "platform/portable/default_window_proc.h"
#include "platform/portable/folder_entries.h"
#include "platform/portable/profile.h"
#include "platform/portable/session_end.h"
#include "platform/portable/system_values.h"

namespace desktop {

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

namespace {
const char* const kMediaWindowClass = "MCIWndClass";
constexpr std::uintptr_t kModule = 0x00400000;
constexpr int kCsidlPersonal = 5;
constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
constexpr std::intptr_t kOpenFailed = 0x0105;
// A message of the thread, never a window's: the session bus has handed something over.
constexpr std::uint32_t kCopyDataMessage = 0xBFFF;

std::int16_t keyDown(std::uint8_t entry) {
  return static_cast<std::int16_t>(((entry & 0x80) ? 0x8000 : 0) | (entry & 0x01));
}

LParam packPoint(int x, int y) {
  return static_cast<LParam>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(x & 0xFFFF));
}
}  // namespace

struct DesktopPlatform::Impl {
  explicit Impl(DesktopPlatform& self)
      : queue([&self](const platform::Message& m) { self.dispatchMessage(m); }),
        menus([this](platform::Bitmap b) { return images.image(b.value); }),
        tray([this](const platform::Message& m) { queue.post(m); }, menus),
        media([this](const platform::Message& m) { queue.post(m); }),
        mailbox([this] {
          queue.post({Window{}, kCopyDataMessage, 0, 0});
        }) {}

  MessageQueue queue;
  WindowTable windows;
  ImageTable images;
  MenuTable menus;
  Tray tray;
  LazyMediaDevices media;
  // What the session bus hands over, delivered when kCopyDataMessage is dispatched.
  CopyDataMailbox mailbox;
  std::string heldLock, takenLock;                  // the single-instance lock as it was found
  std::unique_ptr<RunningCopyService> runningCopy;  // made with the media controls
  std::map<Window, std::int64_t> mediaLengths;      // media windows and what they opened
  std::map<std::string, std::uint32_t> registeredMessages;
  std::array<std::uint8_t, 256> keys{};
  Window active, focus;
  std::vector<Window> topLevel;  // in the order they were made
  ProgramTexts texts;
  bool endingWithoutTray = false;
  bool endingSession = false;
  std::unique_ptr<MediaPlayerService> mediaPlayer;  // made on the first status with a window
  portable::ProfileFiles profiles{"\n"};
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

namespace {
DesktopPlatform* installedDesktop = nullptr;

// The media window: it measures its file when it is made and answers the
// length; playing goes through the media commands, not through it.
LResult mediaWindowProc(Window w, std::uint32_t message, WParam wp, LParam lp);
}  // namespace

DesktopPlatform::DesktopPlatform() : impl_(std::make_unique<Impl>(*this)) {
  installedDesktop = this;
  impl_->windows.registerClass({kMediaWindowClass, 0, &mediaWindowProc, {}, {}});
  if (const char* wait = std::getenv("SONVEL_TRAY_WAIT_MS")) setTrayWaitMs(std::atoi(wait));
}

DesktopPlatform::~DesktopPlatform() {
  if (installedDesktop == this) installedDesktop = nullptr;
}

void DesktopPlatform::setTrayWaitMs(int ms) { impl_->tray.setWaitMs(ms); }

void DesktopPlatform::setProgramTexts(ProgramTexts texts) { impl_->texts = std::move(texts); }

void DesktopPlatform::endWithTheSession() {
  desktop::endWithTheSession([this] { endSessionNow(); });
}

void DesktopPlatform::endSessionNow() {
  if (impl_->endingWithoutTray) exitProcess(1);  // nothing was started yet
  if (impl_->endingSession) return;              // the release is already running
  impl_->endingSession = true;
  std::vector<Window> live;
  for (Window w : impl_->topLevel)
    if (isWindow(w) && portable::getsEndOfSession(windowStyle(w))) live.push_back(w);
  portable::sendEndOfSession(*this, live);
  exitProcess(0);
}

void DesktopPlatform::playerStatus(const platform::PlayerStatus& status) {
  if (!impl_->mediaPlayer && !status.window) return;
  if (!impl_->mediaPlayer) {
    impl_->mediaPlayer = std::make_unique<MediaPlayerService>(*this, impl_->mailbox);
    if (!impl_->heldLock.empty()) {
      impl_->runningCopy = std::make_unique<RunningCopyService>(impl_->heldLock, impl_->mailbox);
      impl_->runningCopy->registerSoon();
    }
  }
  impl_->mediaPlayer->update(status);
}

// ---- Windows ----------------------------------------------------------------

bool DesktopPlatform::registerClass(const platform::WindowClass& cls) {
  return cls.proc && impl_->windows.registerClass(cls);
}

bool DesktopPlatform::unregisterClass(const std::string& name) {
  return impl_->windows.unregisterClass(name);
}

Window DesktopPlatform::createWindow(const platform::WindowCreation& creation) {
  auto cls = impl_->windows.windowClass(creation.className);
  if (!cls) return Window{};
  if (creation.parent && !impl_->windows.exists(creation.parent)) return Window{};
  if ((creation.style & platform::WS_CHILD) && !creation.parent) return Window{};
  WindowRecord r;
  r.className = cls->name;
  r.title = creation.title;
  r.proc = cls->proc;
  r.style = creation.style;
  r.exStyle = creation.exStyle;
  r.parent = creation.parent;
  r.x = creation.x;
  r.y = creation.y;
  r.width = creation.width;
  r.height = creation.height;
  Window w = impl_->windows.add(r);
  if (!creation.parent) impl_->topLevel.push_back(w);
  if (sendMessage(w, platform::WM_CREATE, 0, 0) == -1) {
    destroyWindow(w);
    return Window{};
  }
  if (!isWindow(w)) return Window{};
  sendMessage(w, platform::WM_SIZE, 0, packPoint(creation.width, creation.height));
  sendMessage(w, platform::WM_MOVE, 0, packPoint(creation.x, creation.y));
  impl_->windows.update(
      w, [&](WindowRecord& rec) { rec.visible = (creation.style & platform::WS_VISIBLE) != 0; });
  return w;
}

// The window hears WM_DESTROY first, then its children are destroyed.
bool DesktopPlatform::destroyWindow(Window w) {
  auto r = impl_->windows.find(w);
  if (!r) return false;
  if (r->destroying) return true;
  impl_->windows.update(w, [](WindowRecord& rec) { rec.destroying = true; });
  sendMessage(w, platform::WM_DESTROY, 0, 0);
  for (Window child : impl_->windows.children(w)) destroyWindow(child);
  impl_->windows.remove(w);
  impl_->mediaLengths.erase(w);
  if (impl_->active == w) impl_->active = Window{};
  if (impl_->focus == w) impl_->focus = Window{};
  return true;
}

bool DesktopPlatform::isWindow(Window w) { return impl_->windows.exists(w); }

bool DesktopPlatform::showWindow(Window w, int command) {
  bool was = false;
  bool found = impl_->windows.update(w, [&](WindowRecord& rec) {
    was = rec.visible;
    rec.visible = command != platform::SW_HIDE;
    if (rec.visible)
      rec.style |= platform::WS_VISIBLE;
    else
      rec.style &= ~platform::WS_VISIBLE;
  });
  return found && was;
}

bool DesktopPlatform::isWindowVisible(Window w) {
  auto r = impl_->windows.find(w);
  return r && r->visible;
}

bool DesktopPlatform::enableWindow(Window w, bool enable) {
  bool wasDisabled = false;
  impl_->windows.update(w, [&](WindowRecord& rec) {
    wasDisabled = !rec.enabled;
    rec.enabled = enable;
  });
  return wasDisabled;
}

bool DesktopPlatform::moveWindow(Window w, int x, int y, int width, int height, bool) {
  bool found = impl_->windows.update(w, [&](WindowRecord& rec) {
    rec.x = x;
    rec.y = y;
    rec.width = width;
    rec.height = height;
  });
  if (!found) return false;
  sendMessage(w, platform::WM_MOVE, 0, packPoint(x, y));
  sendMessage(w, platform::WM_SIZE, 0, packPoint(width, height));
  return true;
}

bool DesktopPlatform::setForegroundWindow(Window w) {
  if (!isWindow(w)) return false;
  impl_->active = w;
  return true;
}

Window DesktopPlatform::activeWindow() { return impl_->active; }
Window DesktopPlatform::focusWindow() { return impl_->focus; }

Window DesktopPlatform::setFocus(Window w) {
  Window previous = impl_->focus;
  if (!w || isWindow(w)) impl_->focus = w;
  return previous;
}

std::uint32_t DesktopPlatform::windowStyle(Window w) {
  auto r = impl_->windows.find(w);
  return r ? r->style : 0;
}

std::uint32_t DesktopPlatform::registerWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  auto [it, added] = impl_->registeredMessages.emplace(
      name, kFirstRegisteredMessage + static_cast<std::uint32_t>(impl_->registeredMessages.size()));
  return it->second;
}

int DesktopPlatform::systemMetric(int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return portable::systemMetric(index, screen ? screen->geometry().width() : 1024,
                                screen ? screen->geometry().height() : 768);
}

std::uint32_t DesktopPlatform::systemColor(int index) { return portable::systemColor(index); }

platform::Brush DesktopPlatform::createSolidBrush(std::uint32_t colour) {
  return platform::Brush{0x40000000u | (colour & 0x00FFFFFF)};
}

bool DesktopPlatform::deleteObject(std::uintptr_t object) {
  if (object & 0x40000000u) return true;  // a brush: nothing behind it
  return impl_->images.destroy(object, platform::ImageType::Bitmap);
}

platform::Point DesktopPlatform::cursorPos() {
  QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

// ---- The message queue --------------------------------------------------------

LResult DesktopPlatform::defWindowProc(Window w, std::uint32_t message, WParam wp, LParam lp) {
  return portable::defaultWindowProc(*this, w, message, wp, lp);
}

LResult DesktopPlatform::sendMessage(Window w, std::uint32_t message, WParam wp, LParam lp) {
  auto r = impl_->windows.find(w);
  if (!r || !r->proc) return 0;
  return r->proc(w, message, wp, lp);
}

bool DesktopPlatform::postMessage(Window w, std::uint32_t message, WParam wp, LParam lp) {
  if (w && !impl_->windows.exists(w)) return false;
  impl_->queue.post({w, message, wp, lp});
  return true;
}

void DesktopPlatform::postQuitMessage(int exitCode) { impl_->queue.postQuit(exitCode); }

int DesktopPlatform::getMessage(platform::Message& out) { return impl_->queue.get(out) ? 1 : 0; }

bool DesktopPlatform::peekMessage(platform::Message& out, bool remove) {
  return impl_->queue.peek(out, remove);
}

LResult DesktopPlatform::dispatchMessage(const platform::Message& m) {
  if (!m.window) {
    if (m.message == kCopyDataMessage) deliverCopyData();
    return 0;
  }
  return sendMessage(m.window, m.message, m.wParam, m.lParam);
}

// Each letter to its window, as the system delivers a message sent from another thread.
void DesktopPlatform::deliverCopyData() {
  for (CopyDataLetter& letter : impl_->mailbox.takeAll()) {
    Window target = letter.window;
    if (!target) {
      const QString wanted = QString::fromStdString(letter.windowClass).toUpper();
      for (Window w : impl_->topLevel) {
        auto r = impl_->windows.find(w);
        if (r && QString::fromStdString(r->className).toUpper() == wanted) {
          target = w;
          break;
        }
      }
    }
    std::optional<LResult> answer;
    if (target && isWindow(target)) {
      platform::CopyData data{letter.kind, static_cast<std::uint32_t>(letter.payload.size()),
                              letter.payload.data()};
      answer = sendMessage(target, platform::WM_COPYDATA, 0, reinterpret_cast<LParam>(&data));
    }
    if (letter.answered) letter.answered(answer);
  }
}

// ---- Keyboard -----------------------------------------------------------------

std::int16_t DesktopPlatform::keyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  return keyDown(impl_->keys[static_cast<std::size_t>(virtualKey)]);
}

bool DesktopPlatform::keyboardState(std::array<std::uint8_t, 256>& state) {
  state = impl_->keys;
  return true;
}

bool DesktopPlatform::setKeyboardState(const std::array<std::uint8_t, 256>& state) {
  impl_->keys = state;
  return true;
}

// ---- Menus --------------------------------------------------------------------

platform::Menu DesktopPlatform::createMenu() { return impl_->menus.create(false); }
platform::Menu DesktopPlatform::createPopupMenu() { return impl_->menus.create(true); }
bool DesktopPlatform::destroyMenu(platform::Menu m) { return impl_->menus.destroy(m); }

bool DesktopPlatform::appendMenu(platform::Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                                 const std::optional<std::string>& caption) {
  return impl_->menus.append(m, flags, idOrSubmenu, caption);
}

std::int32_t DesktopPlatform::checkMenuItem(platform::Menu m, std::uint32_t id,
                                            std::uint32_t flags) {
  return impl_->menus.check(m, id, flags);
}

std::int32_t DesktopPlatform::enableMenuItem(platform::Menu m, std::uint32_t id,
                                             std::uint32_t flags) {
  return impl_->menus.enable(m, id, flags);
}

std::int32_t DesktopPlatform::menuState(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  return impl_->menus.state(m, id, flags);
}

bool DesktopPlatform::setMenuItemBitmaps(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                                         platform::Bitmap unchecked, platform::Bitmap checked) {
  return impl_->menus.setBitmaps(m, id, flags, unchecked, checked);
}

// Returns when the menu closes; the chosen item follows as a posted WM_COMMAND.
bool DesktopPlatform::trackPopupMenu(platform::Menu m, std::uint32_t, int x, int y, Window owner) {
  auto chosen = impl_->menus.track(m, x, y);
  if (!chosen) return false;
  if (*chosen != 0 && owner) postMessage(owner, platform::WM_COMMAND, *chosen, 0);
  return true;
}

bool DesktopPlatform::endMenu() { return impl_->menus.endMenu(); }

// ---- The notification icon ----------------------------------------------------

bool DesktopPlatform::shellNotifyIcon(platform::TrayAction action,
                                      const platform::TrayIconData& data) {
  QIcon icon = data.icon ? impl_->images.iconSet(data.icon.value) : QIcon();
  switch (action) {
    case platform::TrayAction::Add:
      if (!impl_->tray.waitForTray()) {
        const ProgramTexts& texts = impl_->texts;
        std::cerr << "sonvel: " << texts.noTray << std::endl;
        impl_->endingWithoutTray = true;
        desktop::messageBox(texts.noTray, texts.noTrayTitle, platform::MB_ICONWARNING);
        exitProcess(1);
      }
      return impl_->tray.add(data, icon);
    case platform::TrayAction::Modify:
      return impl_->tray.modify(data, icon);
    case platform::TrayAction::Delete:
      return impl_->tray.remove(data);
  }
  return false;
}

// ---- Icons and bitmaps --------------------------------------------------------

std::uintptr_t DesktopPlatform::moduleHandle() { return kModule; }

std::uintptr_t DesktopPlatform::loadImage(std::uintptr_t module, const std::string& name,
                                          platform::ImageType type, int width, int height,
                                          std::uint32_t flags) {
  return impl_->images.load(module, name, type, width, height, flags);
}

bool DesktopPlatform::destroyIcon(platform::Icon icon) {
  return impl_->images.destroy(icon.value, platform::ImageType::Icon);
}

// ---- Media --------------------------------------------------------------------

std::uint32_t DesktopPlatform::mciSendCommand(platform::DeviceId device, std::uint32_t command,
                                              std::uint32_t flags, void* params) {
  return impl_->media.command(device, command, flags, params);
}

void DesktopPlatform::playOutSound() { impl_->media.playOut(); }

Window DesktopPlatform::mciWndCreate(Window parent, std::uintptr_t, std::uint32_t style,
                                     const std::optional<std::string>& file) {
  if (parent && !isWindow(parent)) return Window{};
  platform::WindowCreation creation;
  creation.className = kMediaWindowClass;
  creation.style = style;
  creation.parent = parent;
  Window w = createWindow(creation);
  if (!w) return w;
  impl_->mediaLengths[w] = file ? mediaLengthMs(*file) : 0;
  return w;
}

namespace {
LResult mediaWindowProc(Window w, std::uint32_t message, WParam wp, LParam lp) {
  DesktopPlatform& os = *installedDesktop;
  switch (message) {
    case platform::WM_CLOSE:
      os.destroyWindow(w);
      return 0;
    default:
      return os.mediaWindowMessage(w, message, wp, lp);
  }
}
}  // namespace

LResult DesktopPlatform::mediaWindowMessage(Window w, std::uint32_t message, WParam, LParam lp) {
  auto it = impl_->mediaLengths.find(w);
  if (it == impl_->mediaLengths.end()) return 0;
  switch (message) {
    case platform::MCIWNDM_GETLENGTH:
      return static_cast<LResult>(it->second);
    case platform::MCIWNDM_OPENA:
      if (lp == -1 || lp == 0) return kOpenFailed;
      it->second = mediaLengthMs(reinterpret_cast<const char*>(lp));
      return it->second > 0 ? 0 : kOpenFailed;
    case platform::MCI_CLOSE:
      it->second = 0;
      return 0;
    default:
      return 0;
  }
}

// ---- Dialogs and the shell ----------------------------------------------------

bool DesktopPlatform::getOpenFileName(platform::OpenFileRequest& request) {
  return openFileDialog(request);
}

int DesktopPlatform::messageBox(Window, const std::string& text, const std::string& title,
                                std::uint32_t style) {
  return desktop::messageBox(text, title, style);
}

bool DesktopPlatform::shellAbout(Window, const std::string& appText, const std::string& otherText,
                                 platform::Icon icon) {
  std::optional<QImage> image = icon ? impl_->images.source(icon.value) : std::nullopt;
  aboutBox(appText, otherText, image ? &*image : nullptr);
  return true;
}

std::intptr_t DesktopPlatform::shellExecute(Window, const std::optional<std::string>&,
                                            const std::optional<std::string>& file,
                                            const std::optional<std::string>& parameters,
                                            const std::optional<std::string>&, int) {
  return launch(launchTarget(file, parameters));
}

bool DesktopPlatform::bringDialogToFront() { return desktop::bringDialogToFront(); }

void DesktopPlatform::consoleLine(const std::string& text) { std::cerr << text << std::endl; }

bool DesktopPlatform::standardOutput(const std::string& text) {
  std::cout << text << std::endl;
  return true;
}

// ---- Profile files ------------------------------------------------------------

std::string DesktopPlatform::profileString(const std::optional<std::string>& section,
                                           const std::optional<std::string>& key,
                                           const std::string& fallback, const std::string& file) {
  return impl_->profiles.profileString(section, key, fallback, file);
}

bool DesktopPlatform::writeProfileString(const std::optional<std::string>& section,
                                         const std::optional<std::string>& key,
                                         const std::optional<std::string>& value,
                                         const std::string& file) {
  return impl_->profiles.writeProfileString(section, key, value, file);
}

std::string DesktopPlatform::profileSectionNames(const std::string& file) {
  return impl_->profiles.profileSectionNames(file);
}

std::string DesktopPlatform::profileSection(const std::string& section, const std::string& file) {
  return impl_->profiles.profileSection(section, file);
}

void DesktopPlatform::holdProfileWrites(const std::string& file) { impl_->profiles.hold(file); }

platform::ProfileSave DesktopPlatform::saveHeldProfile() { return impl_->profiles.saveHeld(); }

// ---- The process ----------------------------------------------------------------

platform::LockResult DesktopPlatform::createNamedLock(const std::string& name) {
  std::string problem;
  const platform::LockResult result = takeInstanceLock(name, privateRuntimeFolder(), &problem);
  if (result == platform::LockResult::Failed) {
    consoleLine("sonvel: the single-instance lock cannot be taken (" + problem +
                "); another copy of this program may run as well");
  }
  if (result == platform::LockResult::Created) impl_->heldLock = name;
  if (result == platform::LockResult::AlreadyExists) impl_->takenLock = name;
  return result;
}

std::optional<LResult> DesktopPlatform::sendToRunningCopy(const std::string& windowClass,
                                                          std::uintptr_t kind,
                                                          const std::string& payload) {
  if (impl_->takenLock.empty()) return std::nullopt;
  return handToRunningCopy(impl_->takenLock, windowClass, kind, payload);
}

std::optional<std::vector<platform::FolderEntry>> DesktopPlatform::folderEntries(
    const std::string& folder) {
  return portable::posixFolderEntries(folder);
}

bool DesktopPlatform::playsFileNamed(const std::string& path) {
  return mediaFormatOf(path) != nullptr;
}

std::string DesktopPlatform::exeFileName() {
  static const std::string path = programExecutablePath();
  return path;
}

std::string DesktopPlatform::currentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool DesktopPlatform::setCurrentFolder(const std::string& path) {
  return !path.empty() && ::chdir(path.c_str()) == 0;
}

std::string DesktopPlatform::specialFolder(int csidl) {
  return csidl == kCsidlPersonal ? documentsFolder() : std::string();
}

std::optional<std::string> DesktopPlatform::shortPathName(const std::string& path) {
  return existingPath(path);
}

std::optional<std::string> DesktopPlatform::environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

platform::VersionInfo DesktopPlatform::versionInfo() { return desktopVersion(); }

platform::PathStyle DesktopPlatform::pathStyle() { return platform::PathStyle::Posix; }
const char* DesktopPlatform::lineEnding() { return "\n"; }

std::uint64_t DesktopPlatform::tickCount() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - impl_->start)
                                        .count());
}

platform::LocalTime DesktopPlatform::localTime() { return localTimeNow(); }

// Ends at once, as the system call does: output flushed, the tray icon and the
// sound output let go; no destructor of Qt's runs with its objects still alive.
void DesktopPlatform::exitProcess(int code) {
  std::fflush(nullptr);
  std::cout.flush();
  std::cerr.flush();
  impl_->tray.hideNow();
  impl_->media.closeAll();
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace desktop
