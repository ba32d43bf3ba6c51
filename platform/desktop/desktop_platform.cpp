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
#include "platform/desktop/mpris.h"
#include "platform/desktop/process_services.h"
#include "platform/desktop/queue.h"
#include "platform/desktop/running_copy.h"
#include "platform/desktop/session_end.h"
#include "platform/desktop/tray.h"
#include "platform/portable/folder_entries.h"
#include "platform/portable/session_end.h"
#include "platform/portable/system_values.h"

namespace desktop {

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

namespace {
constexpr int kCsidlPersonal = 5;
constexpr std::intptr_t kOpenFailed = 0x0105;
// A message of the thread, never a window's: the session bus has handed something over.
constexpr std::uint32_t kCopyDataMessage = 0xBFFF;
}  // namespace

struct DesktopPlatform::Impl {
  explicit Impl(DesktopPlatform& self)
      : waker(thread.queue, [&self](const platform::Message& m) { self.dispatchMessage(m); }),
        menus([this](platform::Bitmap b) { return images.image(b.value); }),
        tray([this](const platform::Message& m) { thread.queue.post(m); }, menus),
        media([this](const platform::Message& m) { thread.queue.post(m); }),
        mailbox([this] {
          thread.queue.post({Window{}, kCopyDataMessage, 0, 0});
        }) {}

  portable::WindowThread thread;  // the program's only thread of windows
  QueueWaker waker;
  ImageTable images;
  MenuTable menus;
  Tray tray;
  LazyMediaDevices media;
  // What the session bus hands over, delivered when kCopyDataMessage is dispatched.
  CopyDataMailbox mailbox;
  std::string heldLock, takenLock;                  // the single-instance lock as it was found
  std::unique_ptr<RunningCopyService> runningCopy;  // made with the media controls
  std::map<Window, std::int64_t> mediaLengths;      // media windows and what they opened
  ProgramTexts texts;
  bool endingWithoutTray = false;
  bool endingSession = false;
  std::unique_ptr<MediaPlayerService> mediaPlayer;  // made on the first status with a window
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

DesktopPlatform::DesktopPlatform() : impl_(std::make_unique<Impl>(*this)) {
  if (const char* wait = std::getenv("SONVEL_TRAY_WAIT_MS")) setTrayWaitMs(std::atoi(wait));
}

DesktopPlatform::~DesktopPlatform() = default;

void DesktopPlatform::setTrayWaitMs(int ms) { impl_->tray.setWaitMs(ms); }

void DesktopPlatform::setProgramTexts(ProgramTexts texts) { impl_->texts = std::move(texts); }

void DesktopPlatform::endWithTheSession() {
  desktop::endWithTheSession([this] { endSessionNow(); });
}

void DesktopPlatform::endSessionNow() {
  if (impl_->endingWithoutTray) exitProcess(1);  // nothing was started yet
  if (impl_->endingSession) return;              // the release is already running
  impl_->endingSession = true;
  portable::sendEndOfSession(*this, endOfSessionWindows(impl_->thread.id));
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

portable::WindowThread& DesktopPlatform::currentThread() { return impl_->thread; }

portable::WindowThread* DesktopPlatform::thread(int id) {
  return id == impl_->thread.id ? &impl_->thread : nullptr;
}

void DesktopPlatform::beforeLook(portable::WindowThread&, bool peeking) {
  if (peeking) impl_->waker.handlePending();
}

void DesktopPlatform::waitForMessage(portable::WindowThread&) { impl_->waker.wait(); }

void DesktopPlatform::windowGone(const portable::WindowRecord& w) {
  impl_->mediaLengths.erase(w.handle);
}

int DesktopPlatform::systemMetric(int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return portable::systemMetric(index, screen ? screen->geometry().width() : 1024,
                                screen ? screen->geometry().height() : 768);
}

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

LResult DesktopPlatform::dispatchMessage(const platform::Message& m) {
  if (!m.window) {
    if (m.message == kCopyDataMessage) deliverCopyData();
    return 0;
  }
  return EmulatedPlatform::dispatchMessage(m);
}

// Each letter to its window, as the system delivers a message sent from another thread.
void DesktopPlatform::deliverCopyData() {
  for (CopyDataLetter& letter : impl_->mailbox.takeAll()) {
    Window target = letter.window;
    if (!target) {
      const QString wanted = QString::fromStdString(letter.windowClass).toUpper();
      for (const auto& [value, rec] : windowTable()) {
        if (!rec.parent && QString::fromStdString(rec.className).toUpper() == wanted) {
          target = rec.handle;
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
  const Window w = createMediaWindow(parent, style);
  if (w) impl_->mediaLengths[w] = file ? mediaLengthMs(*file) : 0;
  return w;
}

LResult DesktopPlatform::mediaWindowProc(Window w, std::uint32_t message, WParam wp, LParam lp) {
  auto it = impl_->mediaLengths.find(w);
  if (it == impl_->mediaLengths.end()) return defWindowProc(w, message, wp, lp);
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
      return defWindowProc(w, message, wp, lp);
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
