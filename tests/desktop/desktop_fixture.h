// A desktop backend with one window whose procedure records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/constants.h"
#include "platform/desktop/desktop_platform.h"

namespace desktop_test {

// The window procedure is a plain function without an object, so it finds the running test through
// `current`; one fixture can be active at a time.
class DesktopFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the window exists, so that messages sent during its creation are recorded too.
    current = this;
    platform::install(&os);
    ASSERT_TRUE(os.registerClass({kClass, 0, &proc, {}, {}}));
    window = os.createWindow({0, kClass, "test", 0, 0, 0, 0, 0, {}});
    ASSERT_TRUE(window);
  }
  // `os` is destroyed after this, when `seen` and `onMessage` are already gone; with `current`
  // null, a late message is dropped.
  void TearDown() override { current = nullptr; }

  static constexpr const char* kClass = "TestWindow";

  static platform::LResult proc(platform::Window w, std::uint32_t m, platform::WParam wp,
                                platform::LParam lp) {
    if (!current) return 0;
    current->seen.push_back({w, m, wp, lp});
    // The message is already in `seen` when the test's own handler runs.
    if (current->onMessage) current->onMessage(platform::Message{w, m, wp, lp});
    if (m == platform::WM_CLOSE) return current->os.defWindowProc(w, m, wp, lp);
    return 0;
  }

  // Messages of one number, in the order they came.
  std::vector<platform::Message> seenOf(std::uint32_t message) const {
    std::vector<platform::Message> out;
    for (const auto& m : seen)
      if (m.message == message) out.push_back(m);
    return out;
  }

  desktop::DesktopPlatform os;
  platform::Window window;
  std::vector<platform::Message> seen;
  std::function<void(const platform::Message&)> onMessage;
  static inline DesktopFixture* current = nullptr;
};

}  // namespace desktop_test
