// Carries a record's fields from and to its row. A layout is written once, as a function that lists the
// fields, and is run with a FieldReader or a FieldWriter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace kavalon {

class FieldReader {
 public:
  explicit FieldReader(ByteView row) : row_(row) {}

  // As wide as its type.
  template <typename Value>
  void Number(size_t offset, Value& value) {
    value = static_cast<Value>(row_.U32(offset));
  }
  template <size_t N>
  void Array(size_t offset, std::array<uint8_t, N>& bytes) {
    bytes = row_.Array<N>(offset);
  }
  void Name(size_t offset, size_t width, std::string& name) {
    name = row_.Text(offset, width);
    Require(name.size() < width);
  }
  // The number of a list's items, stored as a Stored. It sizes the list.
  template <typename Stored, typename Item>
  void Count(size_t offset, size_t limit, std::vector<Item>& items) {
    Stored count = 0;
    Number(offset, count);
    Require(count <= limit);
    items.resize(std::min<size_t>(count, limit));
  }
  void Items(size_t offset, Bytes& bytes) { ByteSpan(bytes).Put(0, row_.Sub(offset, bytes.size())); }
  void Require(bool condition) { sound_ = sound_ && condition; }

  bool Sound() const { return sound_; }

 private:
  ByteView row_;
  bool sound_ = true;
};

// It stores what it is given, sound or not.
class FieldWriter {
 public:
  explicit FieldWriter(ByteSpan row) : row_(row) {}

  template <typename Value>
  void Number(size_t offset, Value value) {
    row_.Sub(offset, sizeof(Value)).SetU32(0, static_cast<uint32_t>(value));
  }
  void Array(size_t offset, ByteView bytes) { row_.Put(offset, bytes); }
  void Name(size_t offset, size_t width, const std::string& name) { row_.PutText(offset, width, name); }
  template <typename Stored, typename Item>
  void Count(size_t offset, size_t /*limit*/, const std::vector<Item>& items) {
    Number(offset, static_cast<Stored>(items.size()));
  }
  void Items(size_t offset, ByteView bytes) { row_.Put(offset, bytes); }
  void Require(bool /*condition*/) {}

 private:
  ByteSpan row_;
};

}  // namespace kavalon
