// One 32-byte slot of a directory, as a file, a subdirectory or the label fills it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/dos_date.h"
#include "base/file_types.h"

namespace kavalon {

constexpr size_t SLOT_LENGTH = 32;
// A slot's first byte.
constexpr uint8_t SLOT_END_MARK = 0x00;
constexpr uint8_t SLOT_ERASED_MARK = 0xE5;

class FatSlot {
 public:
  static constexpr size_t NAME_LENGTH = 11;
  using StoredName = std::array<uint8_t, NAME_LENGTH>;

  FatSlot() = default;
  explicit FatSlot(ByteView bytes) : bytes_(bytes.Array<SLOT_LENGTH>(0)) {}
  ByteView View() const { return bytes_; }

  bool IsErased() const { return bytes_[0] == SLOT_ERASED_MARK; }
  bool IsLongNamePart() const;
  bool IsLabel() const { return !IsLongNamePart() && (Attributes() & ATTRIBUTE_VOLUME_LABEL); }
  bool IsDirectory() const { return Attributes() & ATTRIBUTE_DIRECTORY; }
  // A file or a directory, other than a directory's "." and "..".
  bool IsEntry() const;

  StoredName RawName() const { return View().Array<NAME_LENGTH>(0); }
  std::string Label() const;
  // In the OEM code page, and in lower case where a later Windows has noted that in place of a long name.
  std::string Name() const;
  // A valid short name, "." or "..".
  void SetName(std::string_view name);

  FileAttributes Attributes() const { return View().U8(ATTRIBUTES); }
  void SetAttributes(FileAttributes attributes) { Span().SetU8(ATTRIBUTES, attributes); }
  DosTimestamp Time() const { return {View().U32(TIME)}; }
  void SetTime(DosTimestamp time) { Span().SetU32(TIME, time.packed); }
  uint16_t FirstCluster() const { return View().U16(CLUSTER); }
  void SetFirstCluster(uint16_t cluster) { Span().SetU16(CLUSTER, cluster); }
  uint32_t Size() const { return View().U32(SIZE); }
  void SetSize(uint32_t size) { Span().SetU32(SIZE, size); }

  // Gives it the present time and adds the attributes.
  void Touch(FileAttributes attributes);

  static constexpr size_t ATTRIBUTES = 0x0B;
  static constexpr FileAttributes LONG_NAME_ATTRIBUTES = 0x0F;

 private:
  static constexpr size_t CASE_NOTE = 0x0C;
  static constexpr size_t TIME = 0x16;
  static constexpr size_t CLUSTER = 0x1A;
  static constexpr size_t SIZE = 0x1C;

  ByteSpan Span() { return bytes_; }

  std::array<uint8_t, SLOT_LENGTH> bytes_{};
};

}  // namespace kavalon
