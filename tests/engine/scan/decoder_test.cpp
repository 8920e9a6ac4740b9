/*
 * Checks the instruction decoder's lengths against those of ndisasm. The first test lays out a
 * sample for every opcode and second byte that IsDocumented accepts, ten bytes apart, has
 * Disassemble list them in a single run, and compares the lengths slot by slot. The second test
 * covers what the first leaves out: prefixes, and opcodes the table does not know.
 */
#include "engine/scan/decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "base/format.h"
#include "engine/scan/opcode_table.h"

namespace kavalon {
namespace {

// Two sample bytes and eight NOPs. The longest form without prefixes takes six bytes (opcode,
// operand byte, two of displacement, two of immediate), so the NOPs absorb it and the next slot
// starts on an instruction boundary.
constexpr size_t SLOT = 10;
constexpr uint8_t NOP = 0x90;
const Bytes PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0x9B, 0xF0, 0xF2, 0xF3};

bool IsEscape(int opcode) { return opcode >= 0xD8 && opcode <= 0xDF; }

// From the processor's opcode map, without the prefixes.
bool IsDocumented(int opcode, int next) {
  // The middle three bits choose the operation in group opcodes: 0x30 gives 6, which after 0xF6 is
  // DIV.
  const int reg = next >> 3 & 7;
  const bool inMemory = next < 0xC0;
  if (std::count(PREFIXES.begin(), PREFIXES.end(), opcode) || opcode >> 4 == 6) return false;
  switch (opcode) {
    case 0x0F: return next == 0xAF;
    case 0x82:
    case 0xC0:
    case 0xC1:
    case 0xC8:
    case 0xC9:
    case 0xD6:
    case 0xF1: return false;
    case 0x8C:
    case 0x8E: return reg < 4;
    case 0x8D:
    case 0xC4:
    case 0xC5: return inMemory;
    case 0x8F:
    case 0xC6:
    case 0xC7: return reg == 0;
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3: return reg != 6;
    case 0xD4:
    case 0xD5: return next == 0x0A;
    case 0xF6:
    case 0xF7: return reg != 1;
    case 0xFE: return reg < 2;
    case 0xFF: return reg != 7 && (inMemory || (reg != 3 && reg != 5));
    default: return true;
  }
}

// The offset of every instruction that ndisasm sees, and its length.
std::map<size_t, size_t> Disassemble(ByteView code) {
  const auto path =
      std::filesystem::temp_directory_path() / Format("kavalon-code-%u", std::random_device()());
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // ndisasm opens it.
  std::ofstream(path, std::ios::binary) << code.AsText();
  std::map<size_t, size_t> lengths;
  FILE* listing = popen(("ndisasm -b 16 '" + path.string() + "'").c_str(), "r");
  size_t previous = 0;
  for (char line[200]; fgets(line, sizeof(line), listing);) {
    if (line[0] == ' ') continue;
    const size_t offset = std::strtoul(line, nullptr, 16);
    // A length is known once the next line's offset is read: 60 followed by 64 gives lengths[60] =
    // 4. The first line stores 0 for offset 0, and the second overwrites it. The last instruction
    // is not recorded, which loses nothing because it is a padding NOP.
    if (previous % SLOT == 0) lengths[previous] = offset - previous;
    previous = offset;
  }
  pclose(listing);
  std::filesystem::remove(path);
  return lengths;
}

TEST(Decoder, AgreesWithNdisasmOnEveryDocumentedForm) {
  Bytes code;
  for (int opcode = 0; opcode < 256; ++opcode) {
    for (int next = 0; next < 256; ++next) {
      if (!IsDocumented(opcode, next)) continue;
      Append(code, Bytes{uint8_t(opcode), uint8_t(next)});
      code.resize(code.size() + SLOT - 2, NOP);
    }
  }
  std::map<size_t, size_t> lengths = Disassemble(code);
  ASSERT_EQ(lengths.size(), code.size() / SLOT);
  for (const auto& [offset, length] : lengths) {
    const InstructionParts parts = InstructionLength(ByteView(code).Sub(offset));
    // ndisasm passes over the escapes that no coprocessor has a use for. The processor still reads their
    // operand, as it does that of a MOV.
    const size_t expected = IsEscape(code[offset]) && length == 1
                                ? InstructionLength(Bytes{0x8B, code[offset + 1]}).Total()
                                : length;
    ASSERT_TRUE(parts.row != 0 && parts.Total() == expected &&
                InstructionSize(ByteView(code).Sub(offset)) == expected)
        << Format("%02X %02X", code[offset], code[offset + 1]);
  }
}

TEST(Decoder, PrefixesAndUnknownOpcodesTakeOneByte) {
  for (const uint8_t prefix : PREFIXES) EXPECT_EQ(InstructionLength(Bytes{prefix, 0x8B, 0x07}).Total(), 1);
  for (const Bytes& unknown : {Bytes{0x68, 1, 2}, Bytes{0xFF, 0x38}, Bytes{0xD4, 0x10}}) {
    EXPECT_EQ(LookupOpcode(unknown), 0);
    EXPECT_EQ(InstructionLength(unknown).Total(), 1);
    EXPECT_EQ(InstructionSize(unknown), 1);
  }
  EXPECT_EQ(x86::OpcodeTable[LookupOpcode(Bytes{0xF6, 0x30})].mnemonic, "Div");
  // A known opcode may give a negative number, so 0 alone stands for unknown.
  EXPECT_EQ(LookupOpcode(Bytes{0x0F, 0xAF, 0xC0}), -3);
}

}  // namespace
}  // namespace kavalon
