// The bytes of a file seen through a window of bounded size, or bytes held in
// memory: the length readers look at what a length needs and never hold a
// whole file, however large it is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace desktop {

class ByteWindow {
 public:
  static constexpr std::size_t kWindow = 64 * 1024;  // the most one look returns
  static constexpr std::size_t kLook = 8 * 1024;     // read for a look that jumps

  explicit ByteWindow(std::span<const std::uint8_t> bytes);
  // A regular file; nothing for what cannot be opened.
  static std::optional<ByteWindow> open(const std::string& path);
  ~ByteWindow();
  ByteWindow(ByteWindow&& other) noexcept;
  ByteWindow& operator=(ByteWindow&&) = delete;
  ByteWindow(const ByteWindow&) = delete;
  ByteWindow& operator=(const ByteWindow&) = delete;

  std::uint64_t size() const { return size_; }
  // Up to `n` bytes (at most kWindow) from `pos`: fewer near the end, none past
  // it. Valid until the next look.
  std::span<const std::uint8_t> at(std::uint64_t pos, std::size_t n);

 private:
  ByteWindow(int fd, std::uint64_t size);

  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::span<const std::uint8_t> memory_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;
};

}  // namespace desktop
