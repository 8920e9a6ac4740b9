// Checked little-endian views of bytes. Nothing here can reach outside its view: a read beyond the end
// gives zeros, a write beyond it is dropped, and a sub-view is cut to what exists. Where a missing byte
// is an error, ask Has() first.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavalon {

using Bytes = std::vector<uint8_t>;

class ByteView {
 public:
  static constexpr size_t ALL = SIZE_MAX;

  constexpr ByteView() = default;
  constexpr ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  ByteView(const Bytes& bytes) : ByteView(bytes.data(), bytes.size()) {}
  template <size_t N>
  constexpr ByteView(const std::array<uint8_t, N>& bytes) : ByteView(bytes.data(), N) {}
  template <size_t N>
  constexpr ByteView(const uint8_t (&bytes)[N]) : ByteView(bytes, N) {}

  constexpr const uint8_t* data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const uint8_t* begin() const { return data_; }
  constexpr const uint8_t* end() const { return data_ + size_; }

  constexpr bool Has(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }
  constexpr ByteView Sub(size_t offset, size_t count = ALL) const {
    offset = std::min(offset, size_);
    return {data_ + offset, std::min(count, size_ - offset)};
  }

  constexpr uint8_t U8(size_t offset) const { return offset < size_ ? data_[offset] : 0; }
  constexpr uint16_t U16(size_t offset) const {
    return offset < size_ ? U8(offset) | U8(offset + 1) << 8 : 0;
  }
  constexpr uint32_t U32(size_t offset) const {
    return offset < size_ ? U16(offset) | static_cast<uint32_t>(U16(offset + 2)) << 16 : 0;
  }
  constexpr int16_t S16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
  constexpr int32_t S32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }

  template <size_t N>
  constexpr std::array<uint8_t, N> Array(size_t offset) const {
    std::array<uint8_t, N> copy{};
    const ByteView part = Sub(offset, N);
    std::copy(part.begin(), part.end(), copy.begin());
    return copy;
  }
  Bytes ToBytes() const { return {begin(), end()}; }

  // All of the bytes as characters.
  std::string_view AsText() const { return {reinterpret_cast<const char*>(data_), size_}; }
  // The text of a fixed-width field: up to its first NUL, or the whole field when it has none.
  std::string Text(size_t offset, size_t width) const {
    const std::string_view field = Sub(offset, width).AsText();
    return std::string(field.substr(0, field.find('\0')));
  }

  constexpr bool Matches(size_t offset, ByteView expected) const {
    return Has(offset, expected.size()) && Sub(offset, expected.size()) == expected;
  }
  friend constexpr bool operator==(ByteView a, ByteView b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A view that can also be written through.
class ByteSpan : public ByteView {
 public:
  constexpr ByteSpan() = default;
  constexpr ByteSpan(uint8_t* data, size_t size) : ByteView(data, size) {}
  ByteSpan(Bytes& bytes) : ByteView(bytes) {}
  template <size_t N>
  constexpr ByteSpan(std::array<uint8_t, N>& bytes) : ByteView(bytes) {}

  // Every constructor takes writable bytes, so the constness of the base's pointer is only its own.
  constexpr uint8_t* data() const { return const_cast<uint8_t*>(ByteView::data()); }
  constexpr uint8_t* begin() const { return data(); }
  constexpr uint8_t* end() const { return data() + size(); }

  constexpr ByteSpan Sub(size_t offset, size_t count = ALL) const {
    return {data() + std::min(offset, size()), ByteView::Sub(offset, count).size()};
  }

  constexpr void SetU8(size_t offset, uint8_t value) const {
    if (offset < size()) data()[offset] = value;
  }
  constexpr void SetU16(size_t offset, uint16_t value) const {
    if (offset >= size()) return;
    SetU8(offset, static_cast<uint8_t>(value));
    SetU8(offset + 1, static_cast<uint8_t>(value >> 8));
  }
  constexpr void SetU32(size_t offset, uint32_t value) const {
    if (offset >= size()) return;
    SetU16(offset, static_cast<uint16_t>(value));
    SetU16(offset + 2, static_cast<uint16_t>(value >> 16));
  }

  // The source may overlap this span.
  void Put(size_t offset, ByteView source) const;
  // Stores a NUL-terminated text in a fixed-width field, cut to width - 1, and pads the field.
  void PutText(size_t offset, size_t width, std::string_view text, uint8_t padding = 0) const;
  void Fill(uint8_t value) const { std::fill(begin(), end(), value); }
};

void Append(Bytes& bytes, ByteView more);
void AppendU16(Bytes& bytes, uint16_t value);
void AppendU32(Bytes& bytes, uint32_t value);

// The count is taken modulo 8.
constexpr uint8_t RotateByteLeft(uint8_t value, unsigned count) {
  count %= 8;
  return static_cast<uint8_t>(value << count | value >> (8 - count));
}
constexpr uint8_t RotateByteRight(uint8_t value, unsigned count) {
  return RotateByteLeft(value, 8 - count % 8);
}

}  // namespace kavalon
