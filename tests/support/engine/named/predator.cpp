/*
 * Makes specimens whose body is encoded word by word from its end to its start, with a key that
 * may change at each step. Predator lays out the plain body, then reverses the decryptor's two
 * instructions for each word: Undo gives the encoded word and NextKey moves the key on.
 * AddPredatorSpecimens puts each instruction of both tables through it.
 */
#include <bit>

#include "base/format.h"
#include "tests/support/engine/named/infection.h"

namespace kavalon {
namespace {

constexpr uint16_t WORD_INSTRUCTIONS[] = {0x0105, 0x010D, 0x2905, 0x290D, 0x3105, 0x310D,
                                          0xD105, 0xD10D, 0xD305, 0xD30D, 0xF715, 0xF71D};
constexpr uint16_t KEY_INSTRUCTIONS[] = {0x02C1, 0x02C5, 0x02E1, 0x02E5, 0x2AC1, 0x2AC5,
                                         0x2AE1, 0x2AE5, 0xD1C0, 0xD1C8, 0xD2C0, 0xD2C4,
                                         0xD2C8, 0xD2CC, 0xD3C0, 0xD3C8, 0xF7D0, 0xF7D8};
constexpr uint16_t ADD_KEY = 0x0105;
constexpr uint16_t XOR_KEY = 0x3105;
constexpr uint16_t UNKNOWN_INSTRUCTION = 0x9090;

// The word that the instruction turns into the given one.
uint16_t Undo(uint16_t instruction, uint16_t word, uint16_t ax, uint16_t cx) {
  switch (instruction) {
    case 0x0105: return word - ax;
    case 0x010D: return word - cx;
    case 0x2905: return word + ax;
    case 0x290D: return word + cx;
    case 0x3105: return word ^ ax;
    case 0x310D: return word ^ cx;
    case 0xD105: return std::rotr(word, 1);
    case 0xD10D: return std::rotl(word, 1);
    case 0xD305: return std::rotr(word, cx & 0xFF);
    case 0xD30D: return std::rotl(word, cx & 0xFF);
    case 0xF715: return ~word;
    case 0xF71D: return -word;
    default: return word;
  }
}

// AX after the instruction, worked out from the fields of its ModRM byte.
uint16_t NextKey(uint16_t instruction, uint16_t ax, uint16_t cx) {
  // Top bits other than 11 mean a memory operand, so AX stays as it was; 0x9090 ends here too.
  if ((instruction & 0xC0) != 0xC0) return ax;
  const int opcode = instruction >> 8;
  const int reg = instruction >> 3 & 7;
  const int rm = instruction & 7;
  if (opcode == 0xF7) return reg == 2 ? ~ax : -ax;
  // Field 0 turns left and 1 turns right, which std::rotl does when the count is negative.
  const int turns = (opcode == 0xD1 ? 1 : cx & 0xFF) * (reg == 0 ? 1 : -1);
  if (opcode == 0xD1 || opcode == 0xD3) return std::rotl(ax, turns);

  // Indexed by the processor's byte register numbers: AL is 0, CL 1, AH 4 and CH 5, so 0x02E1 adds
  // CL to AH.
  uint8_t registers[] = {uint8_t(ax), uint8_t(cx), 0, 0, uint8_t(ax >> 8), uint8_t(cx >> 8)};
  if (opcode == 0xD2) registers[rm] = std::rotl(registers[rm], turns);
  if (opcode == 0x02) registers[reg] += registers[rm];
  if (opcode == 0x2A) registers[reg] -= registers[rm];
  return registers[4] << 8 | registers[0];
}

NamedSpecimen Predator(ProgramKind kind, uint16_t first, uint16_t second, size_t count = 1212) {
  Infection x(kind, 2448);
  const size_t body = x.end - 2 * count;
  uint16_t ax = 0x93D5;
  x.Enter(x.start);
  x.Keep(x.end - 309, SS), x.Keep(x.end - 311, SP), x.Keep(x.end - 315, IP), x.Keep(x.end - 313, CS);
  // Comes after Keep, because its third byte falls on the first byte of the word kept for IP.
  if (!x.isExe) x.KeepStart(x.end - 317, 3);
  x.Put(body, PREDATOR_CHECK);
  const auto code = [](uint16_t instruction) {
    return Bytes{uint8_t(instruction >> 8), uint8_t(instruction)};
  };
  const std::initializer_list<Bytes> decryptor = {{0x0E, 0x1F},    Op(0xBF, 0x1234),   Op(0xB8, ax),
                                                  Op(0xB9, count), {0x90, 0x90, 0x90}, code(first),
                                                  code(second)};
  for (size_t cx = count; cx-- > 0;) {
    const uint16_t between = NextKey(first, ax, cx);
    const size_t at = body + 2 * cx;
    // The second instruction runs last, so it is undone first, with the key as the first one left
    // it. For 0x0105 and 0xD1C0 the body's last word loses 0x93D5, and the next key is 0x27AB.
    x.PutWord(at, Undo(first, Undo(second, x.At(at).U16(0), between, cx), ax, cx));
    ax = NextKey(second, between, cx);
  }
  // A count of 4049 makes the body 8098 bytes, which reaches back over the entry, so the code must
  // go in after the encoding or it would be encoded too.
  x.PutCode(x.start, decryptor);
  return x.Done("Predator2448", Format("%04X %04X", first, second), body + 12);
}

}  // namespace

void AddPredatorSpecimens(Specimens& all) {
  all.push_back(Predator(EXE, ADD_KEY, 0xD1C0));
  all.push_back(Predator(COM, XOR_KEY, UNKNOWN_INSTRUCTION));
  for (const uint16_t instruction : WORD_INSTRUCTIONS) all.push_back(Predator(COM, instruction, ADD_KEY));
  // A key instruction leaves the words alone; the XOR behind it makes the new key show in them.
  for (const uint16_t instruction : KEY_INSTRUCTIONS) all.push_back(Predator(COM, instruction, XOR_KEY));
  all.push_back(
      Left(NAMED_CURE_NOT_THIS, "more than the buffer holds", Predator(EXE, XOR_KEY, 0xD1C0, 4049)));
  for (const ProgramKind kind : {COM, EXE}) {
    all.push_back(
        Left(NAMED_CURE_FAILED, "too short for the stored bytes", Predator(kind, XOR_KEY, 0xD1C0, 150)));
  }
}

}  // namespace kavalon
