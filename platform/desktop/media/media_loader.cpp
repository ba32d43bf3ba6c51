/*
 * Loads the GStreamer module at first need and keeps the result for the whole process.
 * LazyMediaDevices forwards to devices that an MCI_OPEN makes through that module.
 * prepareMediaAhead starts the same load early on its own thread; a command that comes meanwhile
 * waits in mediaModule until it is done.
 */
#include "platform/desktop/media/media_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/constants.h"
#include "platform/desktop/media/data_folders.h"
#include "platform/desktop/media/module_place.h"

namespace desktop {

namespace {
std::vector<std::filesystem::path> moduleCandidates() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return {};
  return mediaModulePlaces(folder);
}

const MediaModule* loadModule() {
  std::string failure = "not found beside the program";
  for (const auto& path : moduleCandidates()) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    // RTLD_NOW resolves the functions at once, so a missing library or symbol fails here, where
    // the next candidate can still be tried, and not in the middle of a play.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      failure = ::dlerror();
      continue;
    }
    // Kept loaded for the life of the process: its devices and pipelines live on.
    if (auto entry = reinterpret_cast<MediaModuleEntry>(::dlsym(handle, kMediaModuleEntry)))
      if (const MediaModule* module = entry()) return module;
    failure = path.string() + ": no media entry";
  }
  std::cerr << "sonvel: cannot load " << kMediaModuleFile << " (" << failure
            << "): no media can be played" << std::endl;
  return nullptr;
}
}  // namespace

const MediaModule* mediaModule() {
  static std::once_flag once;
  static const MediaModule* module = nullptr;
  // A failed load is remembered as well: the null stays, later calls do not try again, and the
  // message is printed once.
  std::call_once(once, [] { module = loadModule(); });
  return module;
}

void prepareMediaAhead() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The environment is changed here, before any other thread reads it.
    ensureSystemDataFolders();
    // Joined if the process ends through its destructors (it ends by _exit).
    static std::jthread preparing([] {
      if (const MediaModule* module = mediaModule()) module->prepare();
    });
  });
}

std::uint32_t LazyMediaDevices::command(platform::DeviceId device, std::uint32_t command,
                                        std::uint32_t flags, void* params) {
  if (!devices_) {
    // No device can exist before the first open, so other commands are answered without loading
    // the module.
    if (command != platform::MCI_OPEN) return platform::MCIERR_INVALID_DEVICE_ID;
    const MediaModule* module = mediaModule();
    if (!module) return platform::MCIERR_CANNOT_LOAD_DRIVER;
    devices_ = module->makeDevices(post_);
    devices_->setVolume(volume_);
    // Set last: positionMs reads only this pointer, so it finds either no devices or ones whose
    // volume is already set.
    made_ = devices_.get();
  }
  return devices_->command(device, command, flags, params);
}

void LazyMediaDevices::closeAll() {
  if (devices_) devices_->closeAll();
}

void LazyMediaDevices::playOut() {
  if (devices_) devices_->playOut();
}

void LazyMediaDevices::setVolume(double level) {
  // Kept even without devices, for command to hand on when it makes them.
  volume_ = level;
  if (devices_) devices_->setVolume(level);
}

std::optional<std::int64_t> LazyMediaDevices::positionMs(platform::DeviceId device) {
  MediaDevices* devices = made_.load();
  return devices ? devices->positionMs(device) : std::nullopt;
}

}  // namespace desktop
