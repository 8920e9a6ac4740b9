#include "platform/dos/undo/undo_entry.h"

#include <array>

#include "platform/dos/volume.h"

namespace kavalon {
namespace {

// An entry of the first kind has only the head up to HEAD_LENGTH; one of the second goes on with what
// the change left and the host file's identity.
constexpr uint32_t MAGIC = 0x4E55564B;    // "KVUN"
constexpr uint32_t MAGIC_2 = 0x3255564B;  // "KVU2"
constexpr size_t KIND = 4;
constexpr size_t STYLE = 5;
constexpr size_t PATH_LENGTH = 6;
constexpr size_t NEW_PATH_LENGTH = 8;
constexpr size_t STORED_NAME_LENGTH = 10;
constexpr size_t BYTES_LENGTH = 12;
constexpr size_t FILE_LENGTH = 16;
constexpr size_t OFFSET = 24;
constexpr size_t TIME = 32;
constexpr size_t SUM = 36;
constexpr size_t HEAD_LENGTH = 40;
constexpr size_t NEW_LENGTH = 40;
constexpr size_t WRITTEN_LENGTH = 48;
constexpr size_t WRITTEN = 52;
constexpr size_t FLAGS = 56;
constexpr size_t DEVICE = 60;
constexpr size_t INODE = 68;
constexpr size_t BORN_AT = 76;
constexpr size_t HEAD_2_LENGTH = 84;
constexpr uint32_t HAS_WRITTEN = 1;
constexpr uint32_t HAS_IDENTITY = 2;
constexpr uint16_t MAX_TEXT = UINT16_MAX;
constexpr FileAttributes ALL_ATTRIBUTES = 0xFF;

constexpr std::array<uint32_t, 256> CRC_TABLE = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t value = 0; value < 256; ++value) {
    uint32_t crc = value;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320 ^ crc >> 1 : crc >> 1;
    table[value] = crc;
  }
  return table;
}();

uint32_t AddToCrc(uint32_t crc, ByteView part) {
  for (const uint8_t byte : part) crc = CRC_TABLE[(crc ^ byte) & 0xFF] ^ crc >> 8;
  return crc;
}

// CRC-32 of the head without its sum, then the rest.
uint32_t SumOf(ByteView entry) {
  return ~AddToCrc(AddToCrc(0xFFFFFFFF, entry.Sub(0, SUM)), entry.Sub(HEAD_LENGTH));
}

size_t HeadLengthOf(ByteView record) { return record.U32(0) == MAGIC_2 ? HEAD_2_LENGTH : HEAD_LENGTH; }

void AppendU64(Bytes& bytes, uint64_t value) {
  AppendU32(bytes, static_cast<uint32_t>(value));
  AppendU32(bytes, static_cast<uint32_t>(value >> 32));
}

int64_t S64(ByteView bytes, size_t offset) {
  return static_cast<int64_t>(bytes.U32(offset) | static_cast<uint64_t>(bytes.U32(offset + 4)) << 32);
}

bool IsKnownKind(uint8_t kind) {
  return kind >= static_cast<uint8_t>(UndoKind::BEGIN) && kind <= static_cast<uint8_t>(UndoKind::IMAGE);
}

// A file's length and places in it are those that DOS can have; a change names the file that it is of.
bool IsSound(const UndoEntry& entry) {
  const auto fits = [](int64_t value) { return value >= 0 && value <= int64_t{UINT32_MAX}; };
  switch (entry.kind) {
    case UndoKind::BEGIN:
    case UndoKind::REMOVED:
    case UndoKind::IMAGE: return !entry.path.empty();
    case UndoKind::MOVED: return !entry.path.empty() && !entry.newPath.empty();
    // One past the old end, of a write that made the file longer, keeps no bytes.
    case UndoKind::BYTES:
      return !entry.path.empty() && fits(entry.length) && fits(entry.offset) &&
             (entry.bytes.empty() || entry.offset + static_cast<int64_t>(entry.bytes.size()) <= entry.length);
    case UndoKind::SECTORS: return entry.offset >= 0 && !entry.bytes.empty();
    case UndoKind::SECTORS_KEPT:
    case UndoKind::PUTTING_BACK: return true;
    case UndoKind::ATTRIBUTES: return !entry.path.empty() && (entry.attributes & ~CHANGEABLE_ATTRIBUTES) == 0;
    case UndoKind::SECTORS_WRITTEN: return entry.offset >= 0 && entry.written.has_value();
  }
  return false;
}

bool IsAllZeros(ByteView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; });
}

// Whether a page of the record, where the entry at the offset was to lie, holds only zeros from that offset
// on: entries that wait for one flush may span pages, which the kernel may write back in any order, and a
// power cut can then leave a page of them lost and later ones whole. None of the writes that waited for that
// flush was made.
bool HasLostPage(ByteView rest, size_t at, uint64_t length) {
  const size_t recordEnd = at + rest.size();
  const size_t end = at + static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(length, 1), rest.size()));
  for (size_t from = at; from < end; from = static_cast<size_t>(NextHostPage(static_cast<int64_t>(from)))) {
    const size_t to = std::min(static_cast<size_t>(NextHostPage(static_cast<int64_t>(from))), recordEnd);
    if (IsAllZeros(rest.Sub(from - at, to - from))) return true;
  }
  return false;
}

}  // namespace

uint32_t SumOfWritten(ByteView bytes) { return ~AddToCrc(0xFFFFFFFF, bytes); }

Bytes EncodeUndoEntry(const UndoEntry& entry) {
  Bytes bytes;
  AppendU32(bytes, MAGIC_2);
  bytes.push_back(static_cast<uint8_t>(entry.kind));
  bytes.push_back(static_cast<uint8_t>(entry.style));
  for (const std::string* text : {&entry.path, &entry.newPath, &entry.storedName})
    AppendU16(bytes, static_cast<uint16_t>(std::min<size_t>(text->size(), MAX_TEXT)));
  AppendU32(bytes, static_cast<uint32_t>(entry.bytes.size()));
  // The attributes take the place of the length, which such an entry has no use for.
  AppendU64(bytes, entry.kind == UndoKind::ATTRIBUTES ? entry.attributes : entry.length);
  AppendU64(bytes, entry.offset);
  AppendU32(bytes, entry.time);
  AppendU32(bytes, 0);
  AppendU64(bytes, entry.newLength);
  AppendU32(bytes, static_cast<uint32_t>(entry.writtenLength));
  AppendU32(bytes, entry.written.value_or(0));
  AppendU32(bytes, (entry.written ? HAS_WRITTEN : 0) | (entry.identity ? HAS_IDENTITY : 0));
  const HostFileIdentity identity = entry.identity.value_or(HostFileIdentity());
  AppendU64(bytes, identity.device);
  AppendU64(bytes, identity.inode);
  AppendU64(bytes, identity.bornAt);
  for (const std::string* text : {&entry.path, &entry.newPath, &entry.storedName})
    Append(bytes, AsBytes(*text).Sub(0, MAX_TEXT));
  Append(bytes, entry.bytes);
  ByteSpan(bytes).SetU32(SUM, SumOf(bytes));
  return bytes;
}

namespace {

// The fields of an entry that is whole, of the length that its head gives.
UndoEntry ReadWholeEntry(ByteView record, size_t headLength) {
  UndoEntry entry;
  entry.kind = static_cast<UndoKind>(record.U8(KIND));
  entry.style = record.U8(STYLE) == 0 ? NameStyle::SHORT : NameStyle::LONG;
  entry.length = S64(record, FILE_LENGTH);
  if (entry.kind == UndoKind::ATTRIBUTES) {
    // Beyond every attribute, so that a value that no file can have spoils the record.
    entry.attributes = entry.length >= 0 && entry.length <= ALL_ATTRIBUTES
                           ? static_cast<FileAttributes>(entry.length)
                           : ALL_ATTRIBUTES;
    entry.length = 0;
  }
  entry.offset = S64(record, OFFSET);
  entry.time = record.U32(TIME);
  if (headLength == HEAD_2_LENGTH) {
    const uint32_t flags = record.U32(FLAGS);
    entry.newLength = S64(record, NEW_LENGTH);
    entry.writtenLength = record.U32(WRITTEN_LENGTH);
    if (flags & HAS_WRITTEN) entry.written = record.U32(WRITTEN);
    if (flags & HAS_IDENTITY)
      entry.identity = HostFileIdentity{static_cast<uint64_t>(S64(record, DEVICE)),
                                        static_cast<uint64_t>(S64(record, INODE)), S64(record, BORN_AT)};
  }
  size_t at = headLength;
  const std::array<std::pair<std::string*, size_t>, 3> texts = {{{&entry.path, PATH_LENGTH},
                                                                 {&entry.newPath, NEW_PATH_LENGTH},
                                                                 {&entry.storedName, STORED_NAME_LENGTH}}};
  for (const auto& [text, lengthAt] : texts) {
    *text = std::string(record.Sub(at, record.U16(lengthAt)).AsText());
    at += record.U16(lengthAt);
  }
  entry.bytes = record.Sub(at, record.U32(BYTES_LENGTH)).ToBytes();
  return entry;
}

}  // namespace

std::optional<std::vector<UndoEntry>> DecodeUndoEntries(ByteView record, size_t* wholeLength) {
  std::vector<UndoEntry> entries;
  const size_t fullLength = record.size();
  if (wholeLength) *wholeLength = 0;
  while (!record.empty()) {
    const size_t headLength = HeadLengthOf(record);
    const uint64_t length = headLength + uint64_t{record.U16(PATH_LENGTH)} + record.U16(NEW_PATH_LENGTH) +
                            record.U16(STORED_NAME_LENGTH) + record.U32(BYTES_LENGTH);
    const bool isWhole = (record.U32(0) == MAGIC || record.U32(0) == MAGIC_2) && record.Has(0, length) &&
                         IsKnownKind(record.U8(KIND)) && record.U32(SUM) == SumOf(record.Sub(0, length));
    if (!isWhole) {
      // Only the last entry can have been cut short, and a crash may also leave zeros behind it, or in the
      // place of a page of it.
      const bool isTorn = record.size() <= length || record.size() < headLength || IsAllZeros(record) ||
                          HasLostPage(record, fullLength - record.size(), length);
      return isTorn ? std::optional(entries) : std::nullopt;
    }
    UndoEntry& entry = entries.emplace_back(ReadWholeEntry(record, headLength));
    if (!IsSound(entry)) return std::nullopt;
    record = record.Sub(length);
    if (wholeLength) *wholeLength = fullLength - record.size();
  }
  return entries;
}

}  // namespace kavalon
