// A fresh program on the simulated platform: its own process state, the
// framework started, and a hidden main form with a tray icon when asked.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/forms.h"
#include "framework/core/registry.h"
#include "framework/errors/error_system.h"
#include "platform/constants.h"
#include "platform/sim/sim_platform.h"
#include "runtime/process.h"
#include "tests/support/player_form.h"
#include "tests/support/scratch_folder.h"

namespace tray_test {

// The simulated platform, with every shell record and icon release written down.
class RecordingSim : public sim::SimPlatform {
 public:
  struct ShellCall {
    platform::TrayAction action;
    platform::TrayIconData data;
  };
  std::vector<ShellCall> shellCalls;
  std::vector<platform::Icon> destroyedIcons;
  // The system's small icon edge: 16 at 96 DPI, larger on finer screens.
  int smallIcon = 16;
  struct ImageLoad {
    std::string name;
    int width, height;
  };
  std::vector<ImageLoad> imageLoads;

  int systemMetric(int index) override {
    if (index == platform::SM_CXSMICON || index == platform::SM_CYSMICON) return smallIcon;
    return SimPlatform::systemMetric(index);
  }
  std::uintptr_t loadImage(std::uintptr_t module, const std::string& name, platform::ImageType type,
                           int width, int height, std::uint32_t flags) override {
    imageLoads.push_back({name, width, height});
    return SimPlatform::loadImage(module, name, type, width, height, flags);
  }

  bool shellNotifyIcon(platform::TrayAction action, const platform::TrayIconData& data) override {
    shellCalls.push_back({action, data});
    return SimPlatform::shellNotifyIcon(action, data);
  }
  bool destroyIcon(platform::Icon icon) override {
    destroyedIcons.push_back(icon);
    return SimPlatform::destroyIcon(icon);
  }
};

class TrayFixture : public ::testing::Test {
 protected:
  TrayFixture() {
    os.configureHost({(folder_ / "sonvel").string(), {}, {}, folder_.string()});
    platform::install(&os);
    tvx::ERRORSYS();  // the error handler, then the framework's start-up
    tvx::registry().ErrorLogEnabled = false;
  }
  ~TrayFixture() override { platform::install(nullptr); }

  // "Form_1" as the player defines it: hidden, main, with its tray icon.
  platform::Window defineMainForm(tvx::Value clickAction = tvx::Value(),
                                  tvx::Value dblClickAction = tvx::Value()) {
    tvx::WindowDefinition d = testing_support::playerMainForm();
    d.notifyClickAction = clickAction;
    d.notifyDblClickAction = dblClickAction;
    const platform::Window window = tvx::DEFINEWINDOW(d);
    tvx::ENDWINDOW();
    return window;
  }

  // Runs `call`, which must end the program through the error system, and
  // gives the text of the error box it showed.
  template <class F>
  std::string fatalText(F call) {
    const std::size_t before = os.messageBoxes().size();
    try {
      call();
    } catch (const sim::ProcessExit&) {
      const auto boxes = os.messageBoxes();
      return boxes.size() > before ? boxes.back().text : "(no box)";
    }
    return "(no error)";
  }

  // A control record of a kind the player does not use, with a window of its own.
  int defineControl(const std::string& name, const std::string& type,
                    platform::Window container = {}) {
    platform::WindowCreation creation;
    creation.className = "static";
    creation.style = platform::WS_CHILD;
    creation.parent = tvx::form(1).Handle;
    const platform::Window handle = os.createWindow(creation);
    const int slot = tvx::GETCONTROLFREE();
    tvx::ControlRecord& record = tvx::control(slot);
    record = tvx::ControlRecord{};
    record.Deleted = false;
    record.Type = type;
    record.Name = name;
    record.Handle = handle;
    record.ParentHandle = tvx::form(1).Handle;
    record.changeDetails().ContainerHandle = container;
    record.Enabled = true;
    tvx::indexControl("Form_1", name, slot);
    return slot;
  }

  std::string pathIn(const std::string& name) const { return (folder_ / name).string(); }

  runtime::ProcessState state_;
  runtime::ProcessScope scope_{state_};
  RecordingSim os;

 private:
  testing_support::ScratchFolder scratch_{"sonvel-tray"};
  const std::filesystem::path folder_ = scratch_.path();
};

}  // namespace tray_test
