// The notification area: icons that windows put there, and the gestures on them.
#include <algorithm>

#include "platform/constants.h"
#include "platform/sim/sim_state.h"

namespace sim {
namespace {

// The result points into the tray vector, so it holds only until an icon is added or removed.
TrayRec* findIcon(SimPlatform::State& s, Window w, std::uint32_t id) {
  auto it = std::find_if(s.tray.begin(), s.tray.end(),
                         [&](const TrayRec& t) { return t.view.window == w && t.view.id == id; });
  return it == s.tray.end() ? nullptr : &*it;
}

}  // namespace

bool SimPlatform::shellNotifyIcon(platform::TrayAction action, const platform::TrayIconData& data) {
  State& s = *state_;
  TrayRec* existing = findIcon(s, data.window, data.id);
  // Only the fields whose flag is set are taken over: a Modify with NIF_TIP alone keeps the icon
  // and the callback message.
  const auto apply = [&](TrayIconView& view) {
    if (data.flags & platform::NIF_MESSAGE) view.callbackMessage = data.callbackMessage;
    if (data.flags & platform::NIF_ICON) view.iconName = imageName(data.icon.value);
    if (data.flags & platform::NIF_TIP) view.tip = data.tip.substr(0, 127);
  };
  switch (action) {
    case platform::TrayAction::Add: {
      const portable::WindowRecord* w = windowRecord(data.window);
      // Adding fails for an icon whose window and id pair is already there, and for an unknown
      // window, which would leave no process to own the icon.
      if (existing || !w) return false;
      TrayRec rec;
      rec.view.window = data.window;
      rec.view.id = data.id;
      // The owner is the window's process, not the caller; releaseProcessResources removes icons
      // by this value.
      rec.view.process = w->thread;
      apply(rec.view);
      s.tray.push_back(std::move(rec));
      // rec has been moved from, so the record is made from the stored entry.
      s.record(TrayRecord{s.tray.back().view});
      return true;
    }
    case platform::TrayAction::Modify:
      if (!existing) return false;
      apply(existing->view);
      s.record(TrayRecord{existing->view});
      return true;
    case platform::TrayAction::Delete:
      if (!existing) return false;
      // The pointer's distance from the start of the vector is the index: the third icon gives
      // begin() + 2.
      s.tray.erase(s.tray.begin() + (existing - s.tray.data()));
      return true;
  }
  return false;
}

// ---- Inspection and gestures ------------------------------------------------

std::vector<TrayIconView> SimPlatform::trayIcons() const {
  std::vector<TrayIconView> list;
  for (const TrayRec& t : state_->tray) list.push_back(t.view);
  return list;
}

std::optional<TrayIconView> SimPlatform::trayIcon(Window w, std::uint32_t id) const {
  TrayRec* rec = findIcon(*state_, w, id);
  if (!rec) return std::nullopt;
  return rec->view;
}

bool SimPlatform::trayClick(Window w, std::uint32_t id, TrayMouse gesture) {
  TrayRec* rec = findIcon(*state_, w, id);
  // Without a callback message the window has not asked to hear of the mouse, so the gesture
  // reports failure.
  if (!rec || !rec->view.callbackMessage) return false;
  using platform::WM_LBUTTONDBLCLK, platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP;
  std::vector<std::uint32_t> mouse;
  switch (gesture) {
    case TrayMouse::Left:
      mouse = {WM_LBUTTONDOWN, WM_LBUTTONUP};
      break;
    case TrayMouse::Right:
      mouse = {platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP};
      break;
    case TrayMouse::Double:
      // A double click is a full first click, then the double-click message in place of the second
      // press, then its release.
      mouse = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
      break;
    case TrayMouse::Middle:
      mouse = {platform::WM_MBUTTONDOWN, platform::WM_MBUTTONUP};
      break;
  }
  const TrayIconView view = rec->view;
  for (std::uint32_t m : mouse) {
    // The icon's id travels as the first parameter and the mouse message as the second: a right
    // click on icon 7 posts two messages, both with 7. They are only queued here, so the process
    // reacts when it next gets the turn.
    postMessage(view.window, view.callbackMessage, view.id, static_cast<LParam>(m));
  }
  return true;
}

bool SimPlatform::trayClick(TrayMouse gesture) {
  if (state_->tray.empty()) return false;
  // With several icons, this picks the one that was added earliest among those still present.
  const TrayIconView view = state_->tray.front().view;
  return trayClick(view.window, view.id, gesture);
}

void SimPlatform::restartShell() {
  State& s = *state_;
  // The icons are lost as when the real shell restarts; programs that want theirs back add them
  // again on hearing "TaskbarCreated".
  s.tray.clear();
  const std::uint32_t announcement = registerWindowMessage("TaskbarCreated");
  std::vector<Window> topLevel;
  for (const auto& [value, w] : windowTable()) {
    if (!w.parent && !w.destroying) topLevel.push_back(w.handle);
  }
  // Posting waits until the handles are collected, so the window table is not being walked while
  // messages are queued.
  for (Window w : topLevel) postMessage(w, announcement, 0, 0);
}

}  // namespace sim
