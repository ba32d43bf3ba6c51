#include "platform/desktop/media/byte_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace desktop {

ByteWindow::ByteWindow(std::span<const std::uint8_t> bytes) : size_(bytes.size()), memory_(bytes) {}

ByteWindow::ByteWindow(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

std::optional<ByteWindow> ByteWindow::open(const std::string& path) {
  // Not blocking: a FIFO named like a media file must not hold the caller.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return ByteWindow(fd, static_cast<std::uint64_t>(st.st_size));
}

ByteWindow::~ByteWindow() {
  if (fd_ >= 0) ::close(fd_);
}

ByteWindow::ByteWindow(ByteWindow&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      memory_(other.memory_),
      buffer_(std::move(other.buffer_)),
      bufferStart_(other.bufferStart_) {}

std::span<const std::uint8_t> ByteWindow::at(std::uint64_t pos, std::size_t n) {
  if (pos >= size_) return {};
  n = static_cast<std::size_t>(std::min<std::uint64_t>({n, kWindow, size_ - pos}));
  if (fd_ < 0) return memory_.subspan(static_cast<std::size_t>(pos), n);
  if (pos < bufferStart_ || pos + n > bufferStart_ + buffer_.size()) {
    // Read on from here: a reader that walks forward gets whole windows; a look
    // somewhere else (a header, a tag) needs a few bytes, and a cold disk serves
    // few bytes faster.
    const bool walking =
        !buffer_.empty() && pos >= bufferStart_ && pos <= bufferStart_ + buffer_.size();
    const std::size_t want = walking ? kWindow : std::max(n, kLook);
    buffer_.resize(want);
    ssize_t got = ::pread(fd_, buffer_.data(), want, static_cast<off_t>(pos));
    buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    bufferStart_ = pos;
  }
  std::size_t offset = static_cast<std::size_t>(pos - bufferStart_);
  return std::span<const std::uint8_t>(buffer_).subspan(offset,
                                                        std::min(n, buffer_.size() - offset));
}

}  // namespace desktop
