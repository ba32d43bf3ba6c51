// WM_COPYDATA that comes from the session bus's thread: kept until the loop's
// thread looks at its queue, as the system keeps a message sent from another
// thread until its receiver gets or peeks a message.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace desktop {

struct CopyDataLetter {
  platform::Window window;  // the receiver, or none: the top-level window of `windowClass`
  std::string windowClass;
  std::uintptr_t kind = 0;
  std::string payload;
  // Told the receiver's answer; none when there was no receiver. On the loop's thread.
  std::function<void(std::optional<platform::LResult>)> answered;
};

class CopyDataMailbox {
 public:
  // `wake` makes the loop's thread look (posts to its queue); any thread.
  explicit CopyDataMailbox(std::function<void()> wake) : wake_(std::move(wake)) {}

  void put(CopyDataLetter letter);  // any thread
  std::vector<CopyDataLetter> takeAll();

 private:
  std::function<void()> wake_;
  std::mutex mutex_;
  std::vector<CopyDataLetter> letters_;
};

}  // namespace desktop
