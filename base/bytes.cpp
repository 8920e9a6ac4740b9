/*
 * Writes into spans, which clip each write to what exists, and grows byte vectors low byte first.
 */
#include "base/bytes.h"

#include <cstring>

namespace kavalon {

void ByteSpan::Put(size_t offset, ByteView source) const {
  const ByteSpan target = Sub(offset, source.size());
  // An empty span may hold a null pointer, which memmove must not get even for zero bytes.
  if (!target.empty()) std::memmove(target.data(), source.data(), target.size());
}

void ByteSpan::PutText(size_t offset, size_t width, std::string_view text, uint8_t padding) const {
  if (width == 0) return;
  const ByteSpan field = Sub(offset, width);
  // One byte stays for the NUL: with width 8, a text of ten keeps seven. A width of 0 would wrap
  // here, hence the early return.
  text = text.substr(0, width - 1);
  field.Fill(padding);
  field.Put(0, AsBytes(text));
  field.SetU8(text.size(), 0);
}

void Append(Bytes& bytes, ByteView more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

void AppendU16(Bytes& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendU32(Bytes& bytes, uint32_t value) {
  AppendU16(bytes, static_cast<uint16_t>(value));
  AppendU16(bytes, static_cast<uint16_t>(value >> 16));
}

}  // namespace kavalon
