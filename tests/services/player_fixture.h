// A fresh program state with one form, "Form_1", for the player tests.
#pragma once

#include "framework/core/registry.h"
#include "runtime/process.h"

namespace testing_services {

class FreshProgram {
 public:
  FreshProgram() : scope_(state_) { tvx::registry().ErrorLogEnabled = false; }

  int defineForm(const std::string& name, platform::Window handle) {
    int slot = tvx::takeFormSlot();
    auto& record = tvx::form(slot);
    record = tvx::FormRecord{};
    record.Deleted = false;
    record.Name = name;
    record.Handle = handle;
    record.Type = "A";
    tvx::indexForm(name, slot);
    return slot;
  }

 private:
  runtime::ProcessState state_;
  runtime::ProcessScope scope_;
};

}  // namespace testing_services
