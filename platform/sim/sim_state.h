// The simulated world behind SimPlatform. Private to platform/sim.
//
// Only one thread runs at a time (see sim_platform.h), so this state needs no
// lock; the message queues have their own because posting is allowed from any
// thread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/portable/emulated_platform.h"
#include "platform/portable/session_end.h"
#include "platform/sim/media_file.h"
#include "platform/sim/recent_records.h"
#include "platform/sim/sim_platform.h"

namespace sim {

struct MenuItem {
  std::uint32_t flags = 0;
  std::uint32_t id = 0;
  Menu submenu;
  std::string caption;
  Bitmap unchecked, checked;
};

struct MenuRec {
  Menu handle;
  ProcessId process = kHost;
  bool popup = false;
  bool destroyed = false;
  std::vector<MenuItem> items;
};

struct ImageRec {
  std::string name;
  enum class Kind { Icon, Bitmap, Brush } kind = Kind::Icon;
  bool shared = false;
  ProcessId process = kHost;
};

struct Device {
  DeviceId id = 0;
  ProcessId process = kHost;
  std::string path;
  MediaContent content;
  DeviceView::State state = DeviceView::State::Stopped;
  std::uint64_t position = 0;  // at `since` when playing
  std::uint64_t since = 0;     // tick at which playing (re)started
  bool notifyPending = false;
  Window callback;
  bool internal = false;  // a media window's own media
};

struct TrayRec {
  TrayIconView view;
};

// A simulated process: one thread of windows (its queue, classes, focus and
// profile files) with the surroundings of its own.
struct Context : portable::WindowThread {
  ProcessSpec spec;
  ExitStatus status;
  runtime::ProcessState* state = nullptr;  // the host's is whatever was current
  std::unique_ptr<runtime::ProcessState> ownState;
  std::string cwd;
  // Hand-off.
  std::thread thread;
  ProcessEntry entry;
  ProcessId returnTo = kHost;
  bool idle = false;  // waiting in getMessage on its own thread
  bool dropRequested = false;
  bool exitRequested = false;  // a second termination signal: end at once with 0
  portable::SignalNote signals;
  std::function<void()> task;  // a send from another process, run while idle
  bool modalWake = false;      // a held dialog or box of it was answered
  std::string takenLock;       // the named lock it found held by another process
};

// A file dialog or about box while it is shown.
struct OpenModal {
  ProcessId process = kHost;
  ToFrontRecord::Kind kind = ToFrontRecord::Kind::Dialog;
  std::optional<std::string> title;
  bool held = false;
  bool answered = false;
  DialogAnswer answer;
};

struct SimPlatform::State {
  // Processes; the host is always there.
  std::map<ProcessId, std::unique_ptr<Context>> processes;
  ProcessId nextProcess = 1;
  Context* current = nullptr;
  std::string realCwdAtStart;
  std::function<void(ProcessId, const ExitStatus&)> onEnd;
  std::function<void()> hostIdle;

  // Guards the process table against posts from threads the sim does not run;
  // everything else only ever runs on the thread holding the turn.
  mutable std::mutex tables;

  // Hand-off: the id of the context allowed to run.
  std::mutex handoff;
  std::condition_variable turn;
  ProcessId running = kHost;

  // Time, and the window timers that it runs.
  std::uint64_t tick = 0;
  struct Timer {
    platform::Window window;
    std::uintptr_t id = 0;
    std::uint64_t every = 0, due = 0;
  };
  std::vector<Timer> timers;
  platform::LocalTime baseTime{2026, 1, 15, 10, 0, 0, 0};
  std::uint64_t baseTick = 0;

  // What windows have beyond the system's table: media windows' media, menu
  // bars, windows that accept dropped files.
  std::map<std::uintptr_t, DeviceId> windowMedia;
  std::map<std::uintptr_t, Menu> menuBars;
  std::set<std::uintptr_t> acceptingFiles;
  // What each window's procedure was given: the newest messages of each live
  // window and of the windows gone last (handles grow, so the oldest comes first).
  std::map<std::uintptr_t, RecentRecords<LoggedMessage, 4096>> logs;
  std::uintptr_t nextMenu = 0x20010;
  std::map<std::uintptr_t, MenuRec> menus;
  std::vector<MenuChoice> menuChoices;
  RecentRecords<MenuTracking, 64> trackings;
  int trackingDepth = 0;
  bool endMenuRequested = false;
  std::uintptr_t nextImage = 0x30010;
  std::map<std::uintptr_t, ImageRec> images;
  std::map<std::string, std::uintptr_t> sharedImages;  // kind + name + size
  std::vector<TrayRec> tray;
  platform::Point cursor{1000, 750};

  // Media.
  DeviceId nextDevice = 1;
  std::map<DeviceId, Device> devices;
  bool failNextMediaWindow = false;
  std::uint64_t mediaWindowTime = 0;  // virtual time a media window takes to open a file

  // Dialogs and the shell.
  std::deque<DialogAnswer> dialogAnswers;
  int dialogsToHold = 0;
  int aboutsToHold = 0;
  std::vector<std::shared_ptr<OpenModal>> modals;  // innermost last
  std::deque<int> boxAnswers;
  RecentRecords<DialogRecord, 64> dialogs;
  RecentRecords<MessageBoxRecord, 64> boxes;
  RecentRecords<AboutRecord, 64> abouts;
  RecentRecords<ShellExecuteRecord, 64> launches;
  std::optional<platform::PlayerStatus> playerStatus;
  std::function<void(const Recorded&)> onRecord;
  void record(const Recorded& r) {
    if (onRecord) onRecord(r);
  }

  // Drops and help.
  std::uintptr_t nextDrop = 0x40010;
  std::map<std::uintptr_t, std::vector<std::string>> drops;
  RecentRecords<SimPlatform::HelpRequest, 64> helpRequests;

  // Surroundings.
  std::map<int, std::string> specialFolders;
  std::map<std::pair<std::string, std::string>, std::string> registry;
  platform::VersionInfo version;
  std::map<std::string, std::set<ProcessId>> locks;

  Context& host() { return *processes.at(kHost); }
  Context& context(ProcessId id) { return *processes.at(id); }
  Context* find(ProcessId id) {
    auto it = processes.find(id);
    return it == processes.end() ? nullptr : it->second.get();
  }
  MenuRec* menu(Menu m) {  // a live menu
    auto it = menus.find(m.value);
    return it == menus.end() || it->second.destroyed ? nullptr : &it->second;
  }
  MenuRec* anyMenu(Menu m) {  // also one destroyed while shown
    auto it = menus.find(m.value);
    return it == menus.end() ? nullptr : &it->second;
  }
  std::uint64_t devicePosition(const Device& d) const {
    if (d.state != DeviceView::State::Playing) return d.position;
    const std::uint64_t p = d.position + (tick - d.since);
    return p < d.content.lengthMs ? p : d.content.lengthMs;
  }
};

// Shared helpers of the sim's source files.
// `path` taken against `folder` when relative, made lexically normal.
std::string absolutePath(const std::string& folder, const std::string& path);

}  // namespace sim

namespace sim {

// Hand-off between the contexts (simulated_processes.cpp).
void transferTurn(SimPlatform::State& s, Context& self, Context& target);
// Runs `call` as `target` would: on its own thread when it is idle there, else here.
void runInContext(SimPlatform& os, SimPlatform::State& s, Context& target,
                  const std::function<void()>& call);

// A termination signal noted for `c` becomes the end-of-session messages to its
// top-level windows; the process then ends with 0 if none of them ended it
// (session_end.cpp). Called where the process runs its loop.
void runNotedSignal(SimPlatform& os, Context& c);

// What a process leaves behind when it ends goes with it (simulated_processes.cpp).
void releaseProcessResources(SimPlatform& os, SimPlatform::State& s, ProcessId id);

// The media window's answers, and the end of its media (media.cpp).
platform::LResult mediaWindowAnswer(SimPlatform& os, SimPlatform::State& s, Window w,
                                    std::uint32_t message, WParam wp, LParam lp);
void closeMediaOf(SimPlatform& os, SimPlatform::State& s, Window w);

// A modal loop of the system: dispatches what is queued until `stop` says so
// or the queue is empty. A quit request ends it and stays pending.
void runModalLoop(SimPlatform& os, const std::function<bool()>& stop);
// A modal loop that stays until `done`: when the queue is empty the process
// waits, as in getMessage, and the host runs on (simulated_processes.cpp).
void waitInModalLoop(SimPlatform& os, SimPlatform::State& s, const std::function<bool()>& done);

// Devices (media.cpp).
void closeDevice(SimPlatform& os, SimPlatform::State& s, DeviceId id, bool notify);

}  // namespace sim
