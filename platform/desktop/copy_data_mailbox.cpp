/*
 * Letters queue under the mutex; the wake call follows its release, and the reader takes the whole
 * batch.
 */
#include "platform/desktop/copy_data_mailbox.h"

#include <utility>

namespace desktop {

void CopyDataMailbox::put(CopyDataLetter letter) {
  {
    std::lock_guard lock(mutex_);
    letters_.push_back(std::move(letter));
  }
  wake_();
}

std::vector<CopyDataLetter> CopyDataMailbox::takeAll() {
  std::lock_guard lock(mutex_);
  return std::exchange(letters_, {});
}

}  // namespace desktop
