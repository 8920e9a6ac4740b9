/*
 * Builds a host program with filler of a virus's length behind it, and gives the specimen makers
 * tools to lay bytes over both. A maker constructs an Infection, calls Enter before it uses
 * AddressOf, moves host bytes to where a cure looks for them, and ends with Done. `file` takes
 * these changes while `host` stands as the expected result, and Mark alone alters both.
 */
#include "tests/support/engine/named/infection.h"

#include <random>

namespace kavalon {
namespace {

constexpr size_t EXE_LENGTH = 70000;
constexpr size_t COM_LENGTH = 6203;
constexpr size_t HEADER_LENGTH = 32;

Bytes HostOf(ProgramKind kind) {
  if (kind == COM) return SampleProgram(COM, COM_LENGTH);
  Bytes host = SampleProgram(EXE, EXE_LENGTH);
  const std::pair<HeaderField, uint16_t> fields[] = {{RELOCATIONS, 1},   {SS, 0x0F67}, {SP, 0x089A},
                                                     {CHECKSUM, 0x5AC3}, {IP, 0x0134}, {CS, 0x0312}};
  for (const auto& [field, value] : fields) ByteSpan(host).SetU16(field, value);
  return host;
}

}  // namespace

Infection::Infection(ProgramKind kind, size_t virusLength)
    : isExe(kind == EXE), host(HostOf(kind)), file(host), start(host.size()), end(start + virusLength) {
  std::minstd_rand filler(virusLength);
  while (file.size() < end) file.push_back(filler() >> 8);
  if (!isExe) return;
  PutWord(LAST_PAGE, end % 512);
  // Rounds up to whole pages: an end of 74744 gives 146 pages, the last holding 504 bytes.
  PutWord(PAGES, (end + 511) / 512);
}

void Infection::Enter(size_t position, size_t segment) {
  if (!isExe) return Put(0, JumpBetween(0, position));
  // With a start of 70000 the default segment is 69744, so CS becomes 4357 and an entry at the
  // start has IP 256.
  codeStart_ = segment / 16 * 16;
  PutWord(CS, (codeStart_ - HEADER_LENGTH) / 16);
  PutWord(IP, position - codeStart_);
}

uint16_t Infection::AddressOf(size_t position) const {
  return isExe ? position - codeStart_ : position + 0x100;
}

void Infection::PutCode(size_t position, std::initializer_list<Bytes> instructions) {
  Bytes code;
  for (const Bytes& instruction : instructions) Append(code, instruction);
  Append(code, Bytes{0xEB, 0xFE});
  Put(position, code);
}

void Infection::KeepStart(size_t position, size_t count) {
  Put(position, ByteView(host).Sub(0, count));
  // Enter's jump already covers the first three bytes of a COM file, so only the rest is spoiled
  // here.
  for (size_t i = 3; i < count && !isExe; ++i) file[i] = ~host[i];
}

void Infection::Keep(size_t position, HeaderField field, uint16_t added) {
  PutWord(position, HostWord(field) + added);
  // IP and CS hold the entry that Enter wrote, and inverting them would lose it.
  if (isExe && field != IP && field != CS) PutWord(field, ~HostWord(field));
}

void Infection::Mark(HeaderField field) {
  if (!isExe) return;
  ByteSpan(host).SetU16(field, 0);
  PutWord(field, 0x1997);
}

NamedSpecimen Infection::Done(std::string virusName, const std::string& variant, size_t tellingOffset) const {
  return {.virusName = std::move(virusName),
          .variant = (isExe ? "EXE " : "COM ") + variant,
          .infected = file,
          .tellingOffset = tellingOffset,
          .afterwards = host};
}

Bytes Op(uint8_t opcode, size_t operand) {
  Bytes instruction = {opcode};
  AppendU16(instruction, operand);
  return instruction;
}

// The displacement counts from the end of the three-byte jump: from 0 to 6203 it is 6200.
Bytes JumpBetween(size_t from, size_t to) { return Op(0xE9, to - from - 3); }

NamedSpecimen Left(NamedCureResult result, const std::string& why, NamedSpecimen specimen) {
  specimen.result = result;
  specimen.variant += ", " + why;
  specimen.afterwards = specimen.infected;
  return specimen;
}

}  // namespace kavalon
