/*
 * Reads the macro table of a Word template into a MacroTable. ReadWordMacroTable checks the
 * information block at the stream's start, then sends one TableCursor through the records. Macros
 * and names are kept and the other records only stepped over, but each must be measured exactly,
 * since the next record begins where the last one ends. A failed read ends the loops, and what was
 * read before it is still returned.
 */
#include "engine/word/macro_table.h"

namespace kavalon {
namespace {

constexpr uint16_t FIB_MAGIC = 0xA5DC;
constexpr size_t FIB_MACRO_TABLE = 280;
constexpr size_t FIB_READ_SIZE = FIB_MACRO_TABLE + sizeof(uint32_t);
constexpr uint8_t MACRO_TABLE_IN_USE = 0xFF;

enum RecordType : uint8_t {
  RECORD_MACROS = 1,
  RECORD_COMMANDS = 2,
  RECORD_KEYS = 3,
  RECORD_MENUS = 5,
  RECORD_TOOLBARS = 6,
  RECORD_STRINGS = 16,
  RECORD_MACRO_NAMES = 17,
  RECORD_OPTIONS = 18,
};
// The sizes below are of one item; such a record is a count word and that many items.
constexpr int64_t COMMAND_SIZE = 4;
constexpr int64_t KEY_SIZE = 14;
constexpr int64_t MENU_SIZE = 12;
constexpr int64_t OPTIONS_SIZE = 2;

constexpr size_t DESCRIPTOR_SIZE = 24;
constexpr size_t DESCRIPTOR_NAME_ID = 2;
constexpr size_t DESCRIPTOR_TEXT_LENGTH = 12;

constexpr uint16_t TOOLBAR_WITHOUT_PREFIXES = 0xFFFF;
constexpr int64_t BUTTON_PREFIX_SIZE = 6;
constexpr int64_t BUTTON_KIND = 11;
constexpr uint8_t LAST_KIND_WITHOUT_TEXT = 63;

// Goes forward through the stream. From the first read that fails it gives zeros, which end every loop.
class TableCursor {
 public:
  TableCursor(const WordStream& stream, int64_t position) : stream_(stream), position_(position) {}

  bool Ok() const { return ok_; }
  int64_t Position() const { return position_; }
  // Reads nothing, so it may pass the stream's end unnoticed; the next Take then fails.
  void Skip(int64_t count) { position_ += count; }

  Bytes Take(size_t count) {
    Bytes bytes(count);
    // Once false, ok_ stays false, so no later read can succeed from a position that has lost its
    // place.
    ok_ = ok_ && stream_.Read(position_, bytes);
    Skip(static_cast<int64_t>(count));
    return ok_ ? bytes : Bytes();
  }
  uint8_t Byte() { return ByteView(Take(sizeof(uint8_t))).U8(0); }
  uint16_t Word() { return ByteView(Take(sizeof(uint16_t))).U16(0); }

 private:
  const WordStream& stream_;
  int64_t position_;
  bool ok_ = true;
};

std::vector<Macro> ReadMacros(TableCursor& cursor) {
  std::vector<Macro> macros;
  const size_t macroCount = cursor.Word();
  while (macros.size() < macroCount) {
    const int64_t position = cursor.Position();
    const Bytes bytes = cursor.Take(DESCRIPTOR_SIZE);
    // The count comes from the file and may be far too high; the first descriptor that cannot be
    // read ends the loop.
    if (!cursor.Ok()) break;
    const ByteView descriptor = bytes;
    macros.push_back({.descriptorPosition = position,
                      .nameId = descriptor.U16(DESCRIPTOR_NAME_ID),
                      .textLength = descriptor.U16(DESCRIPTOR_TEXT_LENGTH),
                      .textPosition = descriptor.U32(DESCRIPTOR_TEXT_POSITION)});
  }
  return macros;
}

void ReadNames(TableCursor& cursor, MacroTable& table) {
  std::vector<MacroName>& names = table.names;
  names.clear();
  const size_t macroNameCount = cursor.Word();
  // Steps over the two bytes of the first entry's id. With the cursor at 500 after the count, the
  // length byte is at 502.
  if (cursor.Ok()) table.macroNamesPosition = cursor.Position() + static_cast<int64_t>(sizeof(uint16_t));
  while (names.size() < macroNameCount) {
    MacroName name;
    name.id = cursor.Word();
    name.length = cursor.Byte();
    name.position = cursor.Position();
    name.text = ByteView(cursor.Take(name.length)).Text(0, name.length);
    if (!cursor.Ok()) break;
    names.push_back(std::move(name));
    // One more byte follows each text, so an entry with an 8-character name takes 2 + 1 + 8 + 1 =
    // 12 bytes.
    cursor.Skip(1);
  }
}

// Returns how many of the buttons have a text.
int64_t SkipButtons(TableCursor& cursor, int64_t prefixSize, int64_t buttonSize) {
  const int64_t count = cursor.Word();
  // Buttons this small have no byte at offset 11 to tell their kind, so they are skipped together.
  if (buttonSize <= BUTTON_KIND) {
    cursor.Skip(count * (prefixSize + buttonSize));
    return 0;
  }
  int64_t texts = 0;
  for (int64_t i = 0; i < count && cursor.Ok(); ++i) {
    cursor.Skip(prefixSize + BUTTON_KIND);
    if (cursor.Byte() > LAST_KIND_WITHOUT_TEXT) ++texts;
    // With the 11 bytes skipped and the kind byte read, this completes the button: for a size of
    // 14, 11 + 1 + 2.
    cursor.Skip(buttonSize - BUTTON_KIND - 1);
  }
  return texts;
}

void SkipToolbars(TableCursor& cursor) {
  constexpr int64_t WORD_SIZE = sizeof(uint16_t);
  const int64_t toolbarSize = cursor.Word();
  const int64_t buttonSize = cursor.Word();
  cursor.Skip(WORD_SIZE);
  // The texts come after the last toolbar, so their number is summed over all toolbars first.
  int64_t texts = 0;
  for (int left = cursor.Word(); left > 0 && cursor.Ok(); --left) {
    const int64_t prefixSize = cursor.Word() == TOOLBAR_WITHOUT_PREFIXES ? 0 : BUTTON_PREFIX_SIZE;
    // The size includes the word just read. The lower bound keeps a size of 0 or 1 from moving the
    // cursor backwards.
    cursor.Skip(std::max<int64_t>(toolbarSize - WORD_SIZE, 0));
    texts += SkipButtons(cursor, prefixSize, buttonSize);
  }
  // Reading the length byte moves the cursor to the text before Skip adds the length.
  for (; texts > 0 && cursor.Ok(); --texts) cursor.Skip(cursor.Byte());
}

// False at the table's end.
bool ReadRecord(TableCursor& cursor, MacroTable& table) {
  switch (cursor.Byte()) {
    case RECORD_MACROS: table.macros = ReadMacros(cursor); break;
    case RECORD_MACRO_NAMES: ReadNames(cursor, table); break;
    case RECORD_COMMANDS: cursor.Skip(cursor.Word() * COMMAND_SIZE); break;
    case RECORD_KEYS: cursor.Skip(cursor.Word() * KEY_SIZE); break;
    case RECORD_MENUS: cursor.Skip(cursor.Word() * MENU_SIZE); break;
    case RECORD_TOOLBARS: SkipToolbars(cursor); break;
    case RECORD_STRINGS: cursor.Skip(cursor.Word()); break;
    case RECORD_OPTIONS: cursor.Skip(OPTIONS_SIZE); break;
    // Takes in END_OF_MACRO_TABLE, unknown types and the 0 that the cursor gives after a failed
    // read.
    default: return false;
  }
  return true;
}

}  // namespace

std::optional<MacroTable> ReadWordMacroTable(const WordStream& stream, bool forConversion) {
  const auto fibBytes = stream.BytesAt<FIB_READ_SIZE>(0);
  if (!fibBytes) return std::nullopt;
  const ByteView fib = *fibBytes;
  MacroTable table = {.fibFlags = fib.U8(FIB_FLAGS), .macroTablePosition = fib.U32(FIB_MACRO_TABLE)};
  const bool isTemplate = (table.fibFlags & FIB_TEMPLATE_BIT) != 0;
  if (fib.U16(0) != FIB_MAGIC || !isTemplate) return std::nullopt;

  TableCursor cursor(stream, table.macroTablePosition);
  if (cursor.Byte() != MACRO_TABLE_IN_USE) return std::nullopt;
  // For a conversion no record is read, and the macros and names stay empty.
  for (bool more = !forConversion; more;) more = ReadRecord(cursor, table);
  return table;
}

}  // namespace kavalon
