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

// memcpy for the short pieces texts are made of, without a call: two fixed-size copies that
// overlap cover any length within their range, and read no byte outside the piece. Inlined
// with a short constant piece, the branches for longer ones look to GCC (in builds with less
// range analysis) as if they read past it; they are never taken, hence the pragma.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
[[gnu::always_inline]] inline void copyShort(char* to, const char* from, std::size_t count) {
  if (count >= 16) {
    if (count > 32) {
      if (count > 128) {
        std::memcpy(to, from, count);
      } else if (count > 64) {
        std::memcpy(to, from, 64);
        std::memcpy(to + count - 64, from + count - 64, 64);
      } else {
        std::memcpy(to, from, 32);
        std::memcpy(to + count - 32, from + count - 32, 32);
      }
      return;
    }
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The free bytes at the end of a ShortText, for a function that appends to texts of any
// capacity: what it adds lands in place, cut at the capacity as ShortText cuts it.
class TextRoom {
 public:
  TextRoom(char* bytes, std::size_t& size, std::size_t capacity) : bytes_(bytes), size_(size), capacity_(capacity) {}
  void add(std::string_view piece) {
    const std::size_t count = std::min(piece.size(), capacity_ - size_);
    copyShort(bytes_ + size_, piece.data(), count);
    size_ += count;
  }
  void add(char c) {
    if (size_ < capacity_) bytes_[size_++] = c;
  }

 private:
  char* bytes_;
  std::size_t& size_;
  std::size_t capacity_;
};

template <std::size_t Capacity>
class ShortText {
 public:
  // The bytes are not cleared: only the first size() of them are ever read.
  ShortText() {}
  explicit ShortText(std::string_view text) { add(text); }

  void add(std::string_view piece) {
    const std::size_t count = std::min(piece.size(), Capacity - size_);
    copyShort(bytes_ + size_, piece.data(), count);  // an empty view may have no bytes at all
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
  TextRoom room() { return {bytes_, size_, Capacity}; }
  void clear() { size_ = 0; }
  static constexpr std::size_t capacity() { return Capacity; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {bytes_, size_}; }
  std::string text() const { return std::string(bytes_, size_); }

 private:
  char bytes_[Capacity];
  std::size_t size_ = 0;
};

}  // namespace merlix
