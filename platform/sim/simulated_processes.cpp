// Simulated processes: one thread each, with strict hand-off so that exactly one
// thread runs at any time.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/constants.h"
#include "platform/sim/sim_state.h"

namespace sim {
namespace {

// The context that got the turn takes over the shared surroundings.
void arrive(SimPlatform& os, SimPlatform::State& s, Context& self, runtime::ProcessState* state) {
  // Whichever context runs next is recorded here first, because runInContext, start, settle and
  // drop take s.current as the caller.
  s.current = &self;
  runtime::switchProcess(state);
  platform::install(&os);
  // The working folder belongs to the whole real process, not to one thread, so each arrival sets
  // it again.
  if (!self.cwd.empty()) {
    // A folder removed meanwhile leaves the real one where it was.
    [[maybe_unused]] const int ignored = ::chdir(self.cwd.c_str());
  }
}

void giveTurn(SimPlatform::State& s, ProcessId to) {
  {
    // The change is made under the mutex so that a waiter cannot test the old value and then sleep
    // through the notification.
    std::lock_guard lock(s.handoff);
    s.running = to;
  }
  s.turn.notify_all();
}

void awaitTurn(SimPlatform::State& s, ProcessId self) {
  std::unique_lock lock(s.handoff);
  // notify_all wakes all the waiting threads; the predicate lets only the named one pass, and also
  // passes at once if the turn was given before the wait began.
  s.turn.wait(lock, [&] { return s.running == self; });
}

// False for the host, and also while a process's code runs on another context's thread, as the
// last branch of runInContext does.
bool onOwnThread(const Context& c) {
  return c.id != kHost && c.thread.get_id() == std::this_thread::get_id();
}

// The status leaves Running before the ending thread gives back the turn, so this join only waits
// out that thread's last steps.
void joinIfEnded(Context& c) {
  if (c.status.kind != ExitStatus::Kind::Running && c.thread.joinable()) c.thread.join();
}

// Gives the turn back to whoever handed it over and waits for the next one.
void yieldTurn(SimPlatform& os, SimPlatform::State& s, Context& self) {
  runtime::ProcessState* saved = runtime::switchProcess(nullptr);
  // Set before the turn goes, since whoever runs next reads idle to decide whether this context
  // can be handed work.
  self.idle = true;
  giveTurn(s, self.returnTo);
  awaitTurn(s, self.id);
  self.idle = false;
  arrive(os, s, self, saved);
}

// The process has nothing to do: the host runs until it gives the turn back
// with work (a message, a signal, a send from another context, an answer).
void waitForWork(SimPlatform& os, SimPlatform::State& s, Context& c) {
  bool again = true;
  while (again) {
    yieldTurn(os, s, c);
    // Thrown on the process's own thread, these unwind its stack up to the catch clauses in start.
    if (c.dropRequested) throw ProcessDropped{};
    if (c.exitRequested) throw ProcessExit{0};
    c.modalWake = false;
    again = false;
    if (c.task) {
      // A send from another context: answer it, then give the turn straight back.
      auto task = std::move(c.task);
      // A moved-from std::function has an unspecified value, so it is cleared by hand, and before
      // the call, which may itself wait and receive another task.
      c.task = nullptr;
      task();
      again = true;
    }
  }
}

}  // namespace

// The path is normalised as text, without looking at the disk: folder "/a/b" with "../c/" gives
// "/a/c/", then "/a/c". A lone "/" is kept.
std::string absolutePath(const std::string& folder, const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(folder) / p;
  std::string normal = p.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

void transferTurn(SimPlatform::State& s, Context& self, Context& target) {
  runtime::ProcessState* saved = runtime::switchProcess(nullptr);
  // The target hands the turn back to this id when it next waits or ends. Meanwhile self is not
  // marked idle, so runInContext runs calls for it in place and drop leaves it alone.
  target.returnTo = self.id;
  giveTurn(s, target.id);
  awaitTurn(s, self.id);
  // The sim object is the one installed by whoever ran; restore this context.
  s.current = &self;
  runtime::switchProcess(saved);
  if (!self.cwd.empty()) {
    [[maybe_unused]] const int ignored = ::chdir(self.cwd.c_str());
  }
}

void runInContext(SimPlatform& os, SimPlatform::State& s, Context& target,
                  const std::function<void()>& call) {
  Context& self = *s.current;
  if (&target == &self) {
    call();
    return;
  }
  // An idle target runs the call on its own thread inside waitForWork, so an exception from the
  // call unwinds the target's stack, not the caller's. In the in-place branch below, it reaches
  // the caller once the caller's state is back.
  if (target.idle && target.status.kind == ExitStatus::Kind::Running) {
    target.task = call;  // a copy: it may outlive this call (see sendMessage)
    transferTurn(s, self, target);
    joinIfEnded(target);
    return;
  }
  // The target waits further up this very chain: run it here in its surroundings.
  runtime::ProcessState* saved = runtime::switchProcess(target.state);
  s.current = &target;
  try {
    call();
  } catch (...) {
    s.current = &self;
    runtime::switchProcess(saved);
    throw;
  }
  s.current = &self;
  runtime::switchProcess(saved);
  (void)os;
}

void releaseProcessResources(SimPlatform& os, SimPlatform::State& s, ProcessId id) {
  // This goes first because the erasures keyed by window ask whether the window's record still
  // exists.
  if (Context* c = s.find(id)) os.forgetThread(*c);
  const auto gone = [&](const auto& entry) { return !os.windowRecord(Window{entry.first}); };
  std::erase_if(s.windowMedia, gone);
  std::erase_if(s.menuBars, gone);
  std::erase_if(s.acceptingFiles, [&](std::uintptr_t w) { return !os.windowRecord(Window{w}); });
  std::erase_if(s.menus, [&](const auto& m) { return m.second.process == id; });
  std::erase_if(s.images, [&](const auto& i) { return i.second.process == id; });
  // Has to follow the erasure of images: a shared entry goes when the image it refers to is no
  // longer in that table.
  std::erase_if(s.sharedImages, [&](const auto& i) { return !s.images.contains(i.second); });
  std::erase_if(s.tray, [&](const TrayRec& t) { return t.view.process == id; });
  std::erase_if(s.devices, [&](const auto& d) { return d.second.process == id; });
  // Each lock keeps the set of processes that hold it; the entry disappears with its last holder.
  for (auto it = s.locks.begin(); it != s.locks.end();) {
    it->second.erase(id);
    it = it->second.empty() ? s.locks.erase(it) : std::next(it);
  }
}

SimPlatform::SimPlatform() : state_(std::make_unique<State>()) {
  State& s = *state_;
  auto host = std::make_unique<Context>();
  host->id = kHost;
  s.realCwdAtStart = std::filesystem::current_path().string();
  host->cwd = s.realCwdAtStart;
  host->spec.exePath = s.realCwdAtStart + "/sonvel";
  // The host has no thread or state of its own: it borrows the runtime state that is current on
  // construction.
  host->state = &runtime::currentProcess();
  s.current = host.get();
  s.processes.emplace(kHost, std::move(host));
  s.version = platform::VersionInfo{true, true, 10, 0, 19045, 2, "", 0x0100, 1};
}

SimPlatform::~SimPlatform() {
  State& s = *state_;
  // Whoever listened may be gone already.
  s.onEnd = nullptr;
  s.onRecord = nullptr;
  // The list is a copy of the ids. Each idle process gets the turn once to unwind itself, which
  // would otherwise call the end callback cleared above.
  for (ProcessId id : runningProcesses()) drop(id);
  for (auto& [id, c] : s.processes) {
    // Destroying a std::thread that is still joinable terminates the program.
    if (c->thread.joinable()) c->thread.join();
  }
  [[maybe_unused]] const int ignored = ::chdir(s.realCwdAtStart.c_str());
}

void SimPlatform::configureHost(const ProcessSpec& spec) {
  Context& host = state_->host();
  host.spec = spec;
  if (!spec.currentFolder.empty()) setCurrentFolder(spec.currentFolder);
}

// Runs the new process at once and returns when it first gives back the turn, by waiting or by
// ending. The caller may therefore receive the id of a process that is already over.
ProcessId SimPlatform::start(const ProcessSpec& spec, ProcessEntry entry) {
  State& s = *state_;
  Context& self = *s.current;
  auto owned = std::make_unique<Context>();
  Context& c = *owned;
  c.id = s.nextProcess++;
  c.spec = spec;
  c.ownState = std::make_unique<runtime::ProcessState>();
  c.state = c.ownState.get();
  // A relative folder counts from the starter's folder: "data" started from "/home/x" becomes
  // "/home/x/data".
  c.cwd = spec.currentFolder.empty() ? self.cwd : absolutePath(self.cwd, spec.currentFolder);
  c.entry = std::move(entry);
  {
    std::lock_guard lock(s.tables);
    s.processes.emplace(c.id, std::move(owned));
  }

  // The thread blocks until transferTurn below names its id. The reference c stays valid after the
  // move into the table, because only the owning pointer moved.
  c.thread = std::thread([this, &s, &c] {
    awaitTurn(s, c.id);
    arrive(*this, s, c, c.state);
    // Every exception has to be turned into a status here, since one that leaves a thread's
    // function terminates the program.
    try {
      c.entry(c.spec.arguments);
      c.status = {ExitStatus::Kind::Exited, 0, {}};
    } catch (const ProcessExit& e) {
      c.status = {ExitStatus::Kind::Exited, e.code, {}};
    } catch (const ProcessDropped&) {
      c.status = {ExitStatus::Kind::Dropped, 0, {}};
    } catch (const std::exception& e) {
      c.status = {ExitStatus::Kind::Crashed, 0, e.what()};
    } catch (...) {
      c.status = {ExitStatus::Kind::Crashed, 0, "unknown exception"};
    }
    // The order matters: the callback sees the final status with the resources already released,
    // and giving the turn comes last because another thread runs from then on.
    releaseProcessResources(*this, s, c.id);
    if (s.onEnd) s.onEnd(c.id, c.status);
    runtime::switchProcess(nullptr);
    giveTurn(s, c.returnTo);
  });
  transferTurn(s, self, c);
  joinIfEnded(c);
  return c.id;
}

void SimPlatform::settle() {
  State& s = *state_;
  Context& self = *s.current;
  // The search starts afresh after each hand-over, since the process that ran may have started
  // others or given them work. Processes that keep giving each other work keep this loop going.
  for (;;) {
    Context* next = nullptr;
    for (auto& [id, c] : s.processes) {
      if (c.get() != &self && c->status.kind == ExitStatus::Kind::Running && c->idle &&
          (c->queue.hasWork() || c->signals.waiting() || c->modalWake)) {
        next = c.get();
        break;
      }
    }
    if (!next) return;
    transferTurn(s, self, *next);
    joinIfEnded(*next);
  }
}

ExitStatus SimPlatform::status(ProcessId process) const {
  auto it = state_->processes.find(process);
  if (it == state_->processes.end()) return {ExitStatus::Kind::Dropped, 0, "no such process"};
  return it->second->status;
}

bool SimPlatform::running(ProcessId process) const {
  return process != kHost && status(process).kind == ExitStatus::Kind::Running;
}

std::vector<ProcessId> SimPlatform::runningProcesses() const {
  std::vector<ProcessId> ids;
  for (const auto& [id, c] : state_->processes) {
    if (id != kHost && c->status.kind == ExitStatus::Kind::Running) ids.push_back(id);
  }
  return ids;
}

void SimPlatform::drop(ProcessId process) {
  State& s = *state_;
  Context* c = s.find(process);
  if (!c || process == kHost || c->status.kind != ExitStatus::Kind::Running) return;
  // A process that drops itself already runs on the stack to be unwound, so it throws instead of
  // handing over the turn.
  if (c == s.current) throw ProcessDropped{};
  if (!c->idle) return;  // it waits further up this chain; it cannot be unwound from here
  c->dropRequested = true;
  transferTurn(s, *s.current, *c);
  joinIfEnded(*c);
}

runtime::ProcessState& SimPlatform::processState(ProcessId process) {
  return *state_->context(process).state;
}

ProcessId SimPlatform::currentProcess() const { return state_->current->id; }

std::string SimPlatform::processFolder(ProcessId process) const {
  Context* c = state_->find(process);
  return c ? c->cwd : std::string{};
}

void SimPlatform::onProcessEnd(std::function<void(ProcessId, const ExitStatus&)> callback) {
  state_->onEnd = std::move(callback);
}

void SimPlatform::setHostIdleHook(std::function<void()> hook) {
  state_->hostIdle = std::move(hook);
}

std::size_t SimPlatform::queuedMessages(ProcessId process) const {
  Context* c = state_->find(process);
  return c ? c->queue.size() : 0;
}

// A process waits for the host to hand it work; the host itself has only its
// idle hook, and is stalled when that brings nothing.
void SimPlatform::waitForMessage(portable::WindowThread& t) {
  State& s = *state_;
  Context& c = static_cast<Context&>(t);
  // Only a process on its own thread can give the turn back; anything else would block the thread
  // of another context.
  if (!onOwnThread(c)) {
    if (s.hostIdle) {
      s.hostIdle();
      if (c.queue.hasWork() || c.signals.waiting()) return;
    }
    throw Stalled{};
  }
  waitForWork(*this, s, c);
}

void waitInModalLoop(SimPlatform& os, SimPlatform::State& s, const std::function<bool()>& done) {
  Context& c = *s.current;
  for (;;) {
    // Each round handles a noted signal and the pending messages before testing done, so a
    // condition met by the last message ends the wait without another hand-over.
    runNotedSignal(os, c);
    runModalLoop(os, done);
    if (done()) return;
    if (!onOwnThread(c)) throw Stalled{};
    waitForWork(os, s, c);
  }
}

void SimPlatform::exitProcess(int code) {
  State& s = *state_;
  Context& c = *s.current;
  // The thread function in start releases resources and sets the status for a process; the host
  // has no such wrapper, so both happen here before the throw.
  if (c.id == kHost) {
    releaseProcessResources(*this, s, kHost);
    c.status = {ExitStatus::Kind::Exited, code, {}};
  }
  throw ProcessExit{code};
}

}  // namespace sim
