// Media commands, the media window and the media controls of the desktop.
#include "platform/constants.h"
#include "platform/desktop/cover_art.h"
#include "platform/desktop/desktop_state.h"
#include "platform/desktop/media/extensions.h"
#include "platform/desktop/media/media_length.h"

namespace desktop {

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

namespace {
// Answers an open that gave no playable length; a successful open answers 0.
constexpr std::intptr_t kOpenFailed = 0x0105;
}  // namespace

std::uint32_t DesktopPlatform::mciSendCommand(platform::DeviceId device, std::uint32_t command,
                                              std::uint32_t flags, void* params) {
  return impl_->media.command(device, command, flags, params);
}

void DesktopPlatform::playOutSound() { impl_->media.playOut(); }

bool DesktopPlatform::playsFileNamed(const std::string& path) {
  return mediaFormatOf(path) != nullptr;
}

// The entry in mediaLengths marks the window as a media window: without one, mediaWindowProc
// leaves its messages to the default procedure. A window made without a file starts at length 0.
Window DesktopPlatform::mciWndCreate(Window parent, std::uintptr_t, std::uint32_t style,
                                     const std::optional<std::string>& file) {
  const Window w = createMediaWindow(parent, style);
  if (w) impl_->mediaLengths[w] = file ? lengthOf(*file) : 0;
  return w;
}

// A length already read ahead is used first; otherwise the file is examined now, while the caller
// waits.
std::int64_t DesktopPlatform::lengthOf(const std::string& file) {
  if (auto ms = impl_->ahead.takeLength(file)) return *ms;
  return mediaLengthMs(file);
}

LResult DesktopPlatform::mediaWindowProc(Window w, std::uint32_t message, WParam wp, LParam lp) {
  auto it = impl_->mediaLengths.find(w);
  if (it == impl_->mediaLengths.end()) return defWindowProc(w, message, wp, lp);
  switch (message) {
    case platform::MCIWNDM_GETLENGTH:
      return static_cast<LResult>(it->second);
    case platform::MCIWNDM_OPENA:
      // Both values are ruled out before the cast below, since neither is a pointer to a path.
      if (lp == -1 || lp == 0) return kOpenFailed;
      it->second = lengthOf(reinterpret_cast<const char*>(lp));
      // The new length has already replaced the old one, so a failed open does not bring back the
      // previous file's length.
      return it->second > 0 ? 0 : kOpenFailed;
    case platform::MCI_CLOSE:
      // The entry stays, so the same window can open another file later.
      it->second = 0;
      return 0;
    default:
      return defWindowProc(w, message, wp, lp);
  }
}

// Without this, a later window given the same handle would be taken for a media window.
void DesktopPlatform::windowGone(const portable::WindowRecord& w) {
  impl_->mediaLengths.erase(w.handle);
}

// The desktop's media controls follow the player (MPRIS on the session bus);
// the running copy takes its name on the bus with them.
void DesktopPlatform::playerStatus(const platform::PlayerStatus& status) {
  // Nothing is built until a status names a window; after that, statuses without one are passed on
  // too.
  if (!impl_->mediaPlayer && !status.window) return;
  if (!impl_->mediaPlayer) {
    MediaPlayerService::Sources sources;
    sources.position = [this](platform::DeviceId device) {
      return impl_->media.positionMs(device);
    };
    sources.tags = [](const std::string& path) {
      const MediaModule* module = mediaModule();
      return module ? module->readTags(path) : TrackTags{};
    };
    sources.artFolder = coverArtFolder();
    impl_->mediaPlayer =
        std::make_unique<MediaPlayerService>(*this, impl_->mailbox, std::move(sources));
    // Checked only when the player service is built, so the lock must be held before the first
    // status that names a window.
    if (!impl_->heldLock.empty()) {
      impl_->runningCopy = std::make_unique<RunningCopyService>(impl_->heldLock, impl_->mailbox);
      impl_->runningCopy->registerSoon();
    }
  }
  impl_->mediaPlayer->update(status);
}

// Dividing by 100.0 keeps the fraction: 50 becomes 0.5, where whole-number division would give 0.
void DesktopPlatform::setMediaVolume(int percent) { impl_->media.setVolume(percent / 100.0); }

}  // namespace desktop
