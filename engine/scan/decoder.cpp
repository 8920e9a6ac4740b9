#include "engine/scan/decoder.h"

#include <array>

#include "engine/scan/opcode_table.h"

namespace kavalon {
namespace {

using namespace x86;

constexpr int REG_VALUES = 8;
constexpr int BYTE_VALUES = 256;

// What a row says about an instruction's length.
struct Shape {
  int16_t row = 0;
  bool hasModRm = false;
  uint8_t immediateBytes = 0;
};

constexpr uint8_t ImmediateBytes(OperandKind kind) {
  if (kind == FAR) return 4;
  if (kind == IMM16 || kind == REL16 || kind == MEM) return 2;
  return kind == IMM8 || kind == REL8 ? 1 : 0;
}

constexpr bool IsInModRm(OperandKind kind) {
  return kind == REG8 || kind == REG16 || kind == RM8 || kind == RM16;
}

constexpr Shape ShapeOf(const OpcodeRow& row, int number) {
  return {static_cast<int16_t>(number), IsInModRm(row.first) || IsInModRm(row.second),
          std::max(ImmediateBytes(row.first), ImmediateBytes(row.second))};
}

// By opcode and by the reg field of the byte after it.
constexpr auto SHAPES = [] {
  std::array<std::array<Shape, REG_VALUES>, BYTE_VALUES> shapes{};
  for (size_t number = 1; number < std::size(OpcodeTable); ++number) {
    const OpcodeRow& row = OpcodeTable[number];
    for (int reg = 0; reg < REG_VALUES; ++reg) {
      const bool selected = row.selector == ' ' || row.selector == 'R' || row.selector == '0' + reg;
      if (selected) shapes[row.opcode][reg] = ShapeOf(row, static_cast<int>(number));
    }
  }
  return shapes;
}();

// By ModRM byte.
constexpr auto DISPLACEMENT_BYTES = [] {
  std::array<uint8_t, BYTE_VALUES> sizes{};
  for (size_t modRm = 0; modRm < sizes.size(); ++modRm) {
    const size_t form = (modRm >> 6) * 8 + (modRm & 7);
    if (form >= std::size(ModRmText)) continue;
    if (ModRmText[form].ends_with("$B ]")) sizes[modRm] = 1;
    if (ModRmText[form].ends_with("$W ]")) sizes[modRm] = 2;
  }
  return sizes;
}();

InstructionParts Measure(Shape shape, uint8_t opcodeBytes, uint8_t modRm) {
  // A product rather than a branch: in a walk over unknown bytes this one cannot be predicted.
  return {shape.row, static_cast<uint8_t>(opcodeBytes + shape.hasModRm), shape.immediateBytes,
          static_cast<uint8_t>(shape.hasModRm * DISPLACEMENT_BYTES[modRm])};
}

struct Opcode {
  Shape shape;
  uint8_t bytes;  // before the ModRM byte, if it has one
};

// Inlined, so that the shape never goes through memory on its way to the length.
[[gnu::always_inline]] inline Opcode OpcodeAt(ByteView code) {
  const uint8_t opcode = code.U8(0);
  const uint8_t next = code.U8(1);
  int number = 0;
  for (const TwoByteOpcodeRow& pair : TWO_BYTE_OPCODE_TABLE) {
    --number;
    if (pair.firstByte == opcode && pair.row.opcode == next) return {ShapeOf(pair.row, number), 2};
  }
  return {SHAPES[opcode][(next >> 3) % REG_VALUES], 1};
}

}  // namespace

int LookupOpcode(ByteView code) { return OpcodeAt(code).shape.row; }

InstructionParts InstructionLength(ByteView code) {
  const Opcode opcode = OpcodeAt(code);
  return Measure(opcode.shape, opcode.bytes, code.U8(opcode.bytes));
}

size_t InstructionSize(ByteView code) {
  const Opcode opcode = OpcodeAt(code);
  return Measure(opcode.shape, opcode.bytes, code.U8(opcode.bytes)).Total();
}

}  // namespace kavalon
