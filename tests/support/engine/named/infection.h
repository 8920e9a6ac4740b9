// What the makers of the named specimens work with.
#pragma once

#include <initializer_list>

#include "engine/cures/named/check_strings.h"
#include "tests/support/engine/named_specimens.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon {

using Specimens = std::vector<NamedSpecimen>;

void AddStealthSpecimens(Specimens& all);
void AddByteCipherSpecimens(Specimens& all);
void AddWordCipherSpecimens(Specimens& all);
void AddPredatorSpecimens(Specimens& all);

constexpr ProgramKind COM = ProgramKind::COM;
constexpr ProgramKind EXE = ProgramKind::EXE;

// Offsets in an EXE header.
enum HeaderField : size_t {
  LAST_PAGE = 2,
  PAGES = 4,
  RELOCATIONS = 6,
  MINIMUM = 10,
  SS = 14,
  SP = 16,
  CHECKSUM = 18,
  IP = 20,
  CS = 22,
  OVERLAY = 26,
};

// A host with filler behind it. An EXE host is longer than 64 KB, and no two of its registers are alike.
class Infection {
 public:
  Infection(ProgramKind kind, size_t virusLength);

  const bool isExe;
  Bytes host;
  Bytes file;
  const size_t start;  // of the virus, which is the host's length
  const size_t end;

  ByteSpan At(size_t position, size_t count = ByteView::ALL) { return ByteSpan(file).Sub(position, count); }
  void Put(size_t position, ByteView bytes) { At(position).Put(0, bytes); }
  void PutWord(size_t position, size_t word) { At(position).SetU16(0, word); }
  uint16_t HostWord(HeaderField field) const { return ByteView(host).U16(field); }

  // Points the program at the position. An EXE file's code segment begins up to 15 bytes before `segment`.
  void Enter(size_t position, size_t segment);
  void Enter(size_t position) { Enter(position, start - 0x100); }
  // Of a file position, for the program once it is entered.
  uint16_t AddressOf(size_t position) const;
  // Puts the instructions there, and then a jump to itself, which ends a walk through them.
  void PutCode(size_t position, std::initializer_list<Bytes> instructions);

  // These keep something of the host at the position, and spoil it where it was.
  void KeepStart(size_t position, size_t count);
  void Keep(size_t position, HeaderField field, uint16_t added = 0);
  // The host's is 0, and the infected file's is not.
  void Mark(HeaderField field);

  NamedSpecimen Done(std::string virusName, const std::string& variant, size_t tellingOffset) const;

 private:
  size_t codeStart_ = 0;
};

// An opcode and a 16-bit operand.
Bytes Op(uint8_t opcode, size_t operand);
Bytes JumpBetween(size_t from, size_t to);

// The specimen is to be left as it is, with that result.
NamedSpecimen Left(NamedCureResult result, const std::string& why, NamedSpecimen specimen);

}  // namespace kavalon
