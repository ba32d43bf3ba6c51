// Media devices that play in virtual time, the media window built on them, and
// the media controls of the desktop (the player's status, its media commands).
#include <algorithm>
#include <filesystem>

#include "platform/constants.h"
#include "platform/portable/mci_rules.h"
#include "platform/portable/media_commands.h"
#include "platform/sim/sim_state.h"

namespace sim {
namespace {

constexpr std::uint32_t kUnrecognizedCommand = platform::MCIERR_BASE + 5;
constexpr std::uint32_t kSeekToStart = 0x0100;  // MCI_SEEK_TO_START
constexpr std::uint32_t kSeekToEnd = 0x0200;    // MCI_SEEK_TO_END

using State = SimPlatform::State;
using Playback = DeviceView::State;

struct Opened {
  std::uint32_t error = 0;
  MediaContent content;
};

// What opening a file finds: the extension table first, then the file itself.
Opened openMedia(State& s, const std::string& element) {
  if (portable::mciDeviceForFile(element, platform::PathStyle::Posix).empty()) {
    return {platform::MCIERR_EXTENSION_NOT_FOUND, {}};
  }
  const std::string path = absolutePath(s.current->cwd, element);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {platform::MCIERR_FILE_NOT_FOUND, {}};
  const auto content = readMediaFile(path);
  // A file without a media description and one marked broken give the same error; a mute one opens
  // and fails only in play().
  if (!content || content->kind == MediaContent::Kind::Broken) {
    return {platform::MCIERR_INVALID_FILE, {}};
  }
  return {0, *content};
}

// An internal device belongs to a media window: ownDevice(), openDevices() and endPlayingTrack()
// pass over it, while advanceClock() runs it like the others.
DeviceId addDevice(State& s, const std::string& path, const MediaContent& content, bool internal) {
  Device d;
  d.id = s.nextDevice++;
  d.process = s.current->id;
  d.path = path;
  d.content = content;
  d.internal = internal;
  s.devices.emplace(d.id, d);
  return d.id;
}

// Gives a play's outcome at most once: the flag is cleared before posting, so a later stop or
// close of the same play stays silent.
void notify(SimPlatform& os, Device& d, std::uint32_t code) {
  if (!d.notifyPending) return;
  d.notifyPending = false;
  // Without a callback window nobody hears it (a null window would make it a thread message).
  if (d.callback) {
    os.postMessage(d.callback, platform::MM_MCINOTIFY, code, static_cast<LParam>(d.id));
  }
}

// The play ran to its end.
void finish(SimPlatform& os, Device& d) {
  d.position = d.content.lengthMs;
  d.state = Playback::Stopped;
  notify(os, d, platform::MCI_NOTIFY_SUCCESSFUL);
}

// The position is read while the device still counts as playing, then frozen. A paused device
// passes through here too, and its pending notification is then reported as aborted.
void halt(SimPlatform& os, State& s, Device& d) {
  d.position = s.devicePosition(d);
  d.state = Playback::Stopped;
  notify(os, d, platform::MCI_NOTIFY_ABORTED);
}

// While a device plays, `position` is where it stood at tick `since`, so both are set together.
// Playing again goes on from the present position.
std::uint32_t play(SimPlatform& os, State& s, Device& d, bool withNotify, Window callback) {
  if (d.content.kind == MediaContent::Kind::Mute) return platform::MCIERR_DRIVER_INTERNAL;
  d.position = s.devicePosition(d);
  // Comes before the new callback is stored, so the earlier play's window is the one told it was
  // superseded.
  notify(os, d, platform::MCI_NOTIFY_SUPERSEDED);
  d.state = Playback::Playing;
  d.since = s.tick;
  d.notifyPending = withNotify;
  d.callback = callback;
  // A play that starts at the end, or a file of length 0, finishes at once, with its notification
  // if one was asked for, and does not wait for the clock.
  if (d.position >= d.content.lengthMs) finish(os, d);
  return 0;
}

std::uint32_t command(SimPlatform& os, State& s, Device& d, std::uint32_t cmd, std::uint32_t flags,
                      Window callback) {
  switch (cmd) {
    case platform::MCI_PLAY:
      return play(os, s, d, flags & platform::MCI_NOTIFY, callback);
    // Pausing keeps the pending notification, since the play may still reach its end. A pause or
    // resume in a state it does not apply to changes nothing and reports success.
    case platform::MCI_PAUSE:
      if (d.state == Playback::Playing) {
        d.position = s.devicePosition(d);
        d.state = Playback::Paused;
      }
      return 0;
    case platform::MCI_RESUME:
      if (d.state == Playback::Paused) {
        d.state = Playback::Playing;
        // Restarting `since` leaves out the paused time: paused at 2000 and resumed at tick 9000,
        // a 7000 ms track ends at tick 14000.
        d.since = s.tick;
      }
      return 0;
    case platform::MCI_STOP:
      halt(os, s, d);
      return 0;
    case platform::MCI_SEEK:
      // A seek ends the play, so its notification goes out as aborted and the device is left
      // stopped at the new place. With neither flag it stays where it was halted.
      halt(os, s, d);
      if (flags & kSeekToStart) d.position = 0;
      if (flags & kSeekToEnd) d.position = d.content.lengthMs;
      return 0;
    default:
      return kUnrecognizedCommand;
  }
}

// Another process's device and a media window's device look the same as a missing one, so a
// program can command just what it opened.
Device* ownDevice(State& s, DeviceId id) {
  auto it = s.devices.find(id);
  if (it == s.devices.end() || it->second.internal || it->second.process != s.current->id) {
    return nullptr;
  }
  return &it->second;
}

std::uint32_t openInWindow(SimPlatform& os, State& s, Window w, const std::string& file) {
  if (!os.windowRecord(w)) return platform::MCIERR_INVALID_DEVICE_ID;
  // The previous media goes before the new file is tried, so a failed open leaves the window with
  // none.
  closeMediaOf(os, s, w);
  const Opened opened = openMedia(s, file);
  if (opened.error) return opened.error;  // no box of its own: the length reads 0
  s.windowMedia[w.value] = addDevice(s, file, opened.content, true);
  return 0;
}

}  // namespace

void closeDevice(SimPlatform& os, State& s, DeviceId id, bool withNotify) {
  auto it = s.devices.find(id);
  if (it == s.devices.end()) return;
  if (withNotify) {
    if (auto code = portable::notificationOnClose(it->second.notifyPending)) {
      notify(os, it->second, *code);
    }
  }
  s.devices.erase(it);
}

void closeMediaOf(SimPlatform& os, State& s, Window w) {
  auto it = s.windowMedia.find(w.value);
  if (it == s.windowMedia.end()) return;
  const DeviceId media = it->second;
  s.windowMedia.erase(it);
  closeDevice(os, s, media, false);
}

platform::LResult mediaWindowAnswer(SimPlatform& os, State& s, Window w, std::uint32_t message,
                                    WParam wp, LParam lp) {
  auto opened = s.windowMedia.find(w.value);
  auto it = opened == s.windowMedia.end() ? s.devices.end() : s.devices.find(opened->second);
  Device* media = it == s.devices.end() ? nullptr : &it->second;
  switch (message) {
    case platform::MCIWNDM_GETLENGTH:
      return media ? static_cast<platform::LResult>(media->content.lengthMs) : 0;
    case platform::MCIWNDM_GETPOSITIONA:
      return media ? static_cast<platform::LResult>(s.devicePosition(*media)) : 0;
    case platform::MCIWNDM_OPENA: {
      // An lParam of -1 asks the user for the file. The request allows one selection, so the
      // buffer holds a single path ended by a zero and can be read as a plain string.
      if (lp == -1) {
        std::vector<char> buffer(0x8000, '\0');
        platform::OpenFileRequest request;
        request.owner = w;
        request.file = buffer;
        request.flags = platform::OFN_FILEMUSTEXIST;
        if (!os.getOpenFileName(request)) return platform::MCIERR_FILE_NOT_FOUND;
        return openInWindow(os, s, w, buffer.data());
      }
      if (lp == 0) return platform::MCIERR_FILE_NOT_FOUND;
      return openInWindow(os, s, w, reinterpret_cast<const char*>(lp));
    }
    case platform::MCI_CLOSE:
      closeMediaOf(os, s, w);
      return 0;
    case platform::MCI_SEEK:
      if (!media) return platform::MCIERR_INVALID_DEVICE_ID;
      return command(os, s, *media, platform::MCI_SEEK,
                     lp == platform::MCIWND_END ? kSeekToEnd : kSeekToStart, Window{});
    case platform::MCI_PLAY:
    case platform::MCI_STOP:
    case platform::MCI_PAUSE:
    case platform::MCI_RESUME:
      if (!media) return platform::MCIERR_INVALID_DEVICE_ID;
      return command(os, s, *media, message, 0, Window{});
    case platform::MCIWNDM_EJECT:
    case platform::MCIWNDM_SETZOOM:
    case platform::MCIWNDM_SETVOLUME:
    case platform::MCIWNDM_SETSPEED:
    case platform::MCIWNDM_SETREPEAT:
    case platform::MCIWNDM_PLAYREVERSE:
      return 0;
    default:
      return os.defWindowProc(w, message, wp, lp);
  }
}

std::uint32_t SimPlatform::mciSendCommand(DeviceId device, std::uint32_t cmd, std::uint32_t flags,
                                          void* params) {
  State& s = *state_;
  if (cmd == platform::MCI_OPEN) {
    auto* open = static_cast<platform::MciOpenParams*>(params);
    if (!open) return platform::MCIERR_INVALID_FILE;
    // Cleared first, so a failed open leaves 0 and no stale id.
    open->deviceId = 0;
    if (!(flags & platform::MCI_OPEN_ELEMENT) || !open->elementName) {
      return platform::MCIERR_CANNOT_LOAD_DRIVER;
    }
    const Opened opened = openMedia(s, open->elementName);
    if (opened.error) return opened.error;
    open->deviceId = addDevice(s, open->elementName, opened.content, false);
    return 0;
  }
  Device* d = ownDevice(s, device);
  if (!d) return platform::MCIERR_INVALID_DEVICE_ID;
  if (cmd == platform::MCI_CLOSE) {
    closeDevice(*this, s, device, true);
    return 0;
  }
  // Without params the window stays null, and notify() then clears the pending flag and posts
  // nothing.
  Window callback;
  if (params && (flags & platform::MCI_NOTIFY)) {
    callback = Window{static_cast<platform::MciPlayParams*>(params)->callback};
  }
  return command(*this, s, *d, cmd, flags, callback);
}

Window SimPlatform::mciWndCreate(Window parent, std::uintptr_t instance, std::uint32_t style,
                                 const std::optional<std::string>& file) {
  (void)instance;
  State& s = *state_;
  if (s.failNextMediaWindow) {
    s.failNextMediaWindow = false;
    return Window{};
  }
  const Window w = createMediaWindow(parent, style);
  if (w && file) {
    openInWindow(*this, s, w, *file);
    // Opening takes time even when the file fails to open. The tick is moved directly, so timers
    // and play ends passed over here are handled by the next advanceClock().
    s.tick += s.mediaWindowTime;
  }
  return w;
}

platform::LResult SimPlatform::mediaWindowProc(Window w, std::uint32_t message, WParam wp,
                                               LParam lp) {
  return mediaWindowAnswer(*this, *state_, w, message, wp, lp);
}

void SimPlatform::failNextMediaWindow() { state_->failNextMediaWindow = true; }
void SimPlatform::setMediaWindowTime(std::uint64_t ms) { state_->mediaWindowTime = ms; }

bool SimPlatform::playsFileNamed(const std::string& path) {
  return !portable::mciDeviceForFile(path, platform::PathStyle::Posix).empty();
}

// ---- Media controls ---------------------------------------------------------

void SimPlatform::playerStatus(const platform::PlayerStatus& status) {
  state_->playerStatus = status;
}

std::optional<platform::PlayerStatus> SimPlatform::lastPlayerStatus() const {
  return state_->playerStatus;
}

bool SimPlatform::mediaCommand(int appCommand) {
  const auto status = state_->playerStatus;
  return status && portable::postMediaCommand(*this, *status, appCommand);
}

// ---- Time -------------------------------------------------------------------

bool SimPlatform::setTimer(Window w, std::uintptr_t id, std::uint32_t ms) {
  if (!isWindow(w)) return false;
  // A window and id name one timer, so setting it again restarts it. A period of 0 becomes 1, or
  // advanceClock() would find it due at the same tick without end.
  killTimer(w, id);
  state_->timers.push_back(
      {w, id, std::max<std::uint64_t>(ms, 1), state_->tick + std::max<std::uint64_t>(ms, 1)});
  return true;
}

bool SimPlatform::killTimer(Window w, std::uintptr_t id) {
  auto& timers = state_->timers;
  const auto gone = std::remove_if(timers.begin(), timers.end(), [&](const State::Timer& t) {
    return t.window == w && t.id == id;
  });
  const bool found = gone != timers.end();
  timers.erase(gone, timers.end());
  return found;
}

// Time runs to `target` through every play's end and every timer due on the way,
// each handled in its turn.
void SimPlatform::advanceClock(std::uint64_t ms) {
  State& s = *state_;
  const std::uint64_t target = s.tick + ms;
  for (;;) {
    // The search starts afresh on each pass, because settle() may have added or removed timers,
    // devices and windows.
    std::erase_if(s.timers, [&](const State::Timer& t) { return !isWindow(t.window); });
    auto timer = std::min_element(
        s.timers.begin(), s.timers.end(),
        [](const State::Timer& a, const State::Timer& b) { return a.due < b.due; });
    Device* next = nullptr;
    std::uint64_t nextEnd = 0;
    for (auto& [id, d] : s.devices) {
      if (d.state != Playback::Playing) continue;
      // Started at tick 1000 from position 2000, a 7000 ms track ends at tick 6000.
      const std::uint64_t end = d.since + (d.content.lengthMs - d.position);
      if (end <= target && (!next || end < nextEnd)) {
        next = &d;
        nextEnd = end;
      }
    }
    // On a tie the play's end goes first, since the timer must be strictly earlier. Every period
    // passed gets its own message: due at 100 and every 100, an advance from 0 to 250 posts at 100
    // and 200 and leaves it due at 300.
    if (timer != s.timers.end() && timer->due <= target && (!next || timer->due < nextEnd)) {
      // max() keeps time from running back to a due time that mciWndCreate() already jumped past.
      s.tick = std::max(s.tick, timer->due);
      // Moved on before settle(), after which `timer` may no longer be valid.
      timer->due += timer->every;
      postMessage(timer->window, platform::WM_TIMER, timer->id, 0);
      settle();
      continue;
    }
    if (!next) break;
    s.tick = std::max(s.tick, nextEnd);
    finish(*this, *next);
    settle();
  }
  s.tick = target;
}

// ---- Inspection -------------------------------------------------------------

std::vector<DeviceView> SimPlatform::openDevices(std::optional<ProcessId> process) const {
  const State& s = *state_;
  std::vector<DeviceView> list;
  for (const auto& [id, d] : s.devices) {
    if (d.internal || (process && d.process != *process)) continue;
    list.push_back(DeviceView{d.id, d.process, d.path, d.state, d.content.lengthMs,
                              s.devicePosition(d), d.notifyPending, d.callback});
  }
  return list;
}

// A playing device wins over a paused one, whatever their order. Sound from media windows does not
// show, as openDevices() leaves it out.
std::string SimPlatform::soundText(std::optional<ProcessId> process) const {
  const auto devices = openDevices(process);
  for (const DeviceView& d : devices) {
    if (d.state == Playback::Playing) return "playing " + d.path;
  }
  for (const DeviceView& d : devices) {
    if (d.state == Playback::Paused) return "paused " + d.path;
  }
  return "silent";
}

// Ends the first matching play without moving the clock. It must return after settle(), since the
// handlers may have changed the device table under the loop.
bool SimPlatform::endPlayingTrack(std::optional<ProcessId> process) {
  State& s = *state_;
  for (auto& [id, d] : s.devices) {
    if (d.internal || d.state != Playback::Playing || (process && d.process != *process)) continue;
    finish(*this, d);
    settle();
    return true;
  }
  return false;
}

}  // namespace sim
