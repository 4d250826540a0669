#pragma once
// A short text put together in place and then appended to a string at once: cheaper than
// appending its pieces one by one, for the texts a worksheet makes for every line (names,
// places, dates), whose length is bounded. A piece that would run past Capacity is cut there.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace merlix {

template <std::size_t Capacity>
class ShortText {
 public:
  // The bytes are not cleared: only the first size() of them are ever read.
  ShortText() {}
  explicit ShortText(std::string_view text) { add(text); }

  void add(std::string_view piece) {
    const std::size_t count = std::min(piece.size(), Capacity - size_);
    if (count == 0) return;  // an empty view may have no bytes at all to copy from
    std::memcpy(bytes_ + size_, piece.data(), count);
    size_ += count;
  }
  void add(char c) {
    if (size_ < Capacity) bytes_[size_++] = c;
  }
  void dropTrailingBlanks() {
    while (size_ > 0 && bytes_[size_ - 1] == ' ') --size_;
  }
  template <std::size_t Other>
  void add(const ShortText<Other>& text) {
    add(text.view());
  }
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {bytes_, size_}; }
  std::string text() const { return std::string(bytes_, size_); }

 private:
  char bytes_[Capacity];
  std::size_t size_ = 0;
};

}  // namespace merlix
