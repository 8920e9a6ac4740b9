/*
 * Lays out specimens of several file viruses, one function to each, and then damaged ones and near
 * misses. A maker builds an Infection, places what a cure needs to find, and calls Done. Where a
 * body is encoded, its plain fields go in first, because the encoding loop works on whatever the
 * file then holds. Specimens that must stay untouched pass through Left, which makes the infected
 * bytes the expected ones.
 */
#include <numeric>
#include <optional>

#include "tests/support/engine/named/infection.h"

namespace kavalon {
namespace {

NamedSpecimen Natas(ProgramKind kind, size_t entryFromEnd = 174) {
  Infection x(kind, 4744);
  x.Enter(x.end - entryFromEnd);
  x.Put(x.end - 24, ByteView(x.host).Sub(0, 24));
  if (!x.isExe) return x.Done("Natas.4744", "", x.end - 1);
  // SS and SP are derived from the CS and IP that Enter has set: entering 174 bytes from the end
  // gives IP 4826 and SP 5338.
  x.PutWord(SS, x.At(CS).U16(0));
  x.PutWord(SP, x.At(IP).U16(0) + 512);
  x.PutWord(MINIMUM, x.HostWord(MINIMUM) + 359);
  return x.Done("Natas.4744", "", x.end - 24 + CHECKSUM);
}

void AddNatasNearMisses(Specimens& all) {
  all.push_back(Left(NAMED_CURE_NOT_THIS, "entered a byte early", Natas(COM, 175)));
  const NamedSpecimen whole = Natas(EXE);
  const size_t stored = whole.infected.size() - 24;
  for (const size_t offset : {size_t{SS}, size_t{SP}, size_t{MINIMUM}, stored, stored + LAST_PAGE,
                              stored + PAGES, stored + RELOCATIONS, stored + 8, stored + 12}) {
    // A fresh copy for each offset, so that a single byte differs from the specimen that is cured.
    NamedSpecimen changed = whole;
    ++changed.infected[offset];
    all.push_back(Left(NAMED_CURE_NOT_THIS, "changed at " + std::to_string(offset), changed));
  }
}

NamedSpecimen Necropolis(ProgramKind kind, bool entryBeyondFile = false) {
  // The virus adds no length: it lies over the program's own bytes, and those go to the slack
  // behind the file.
  Infection x(kind, 0);
  const size_t entry = x.isExe ? 0x40 : 0;
  Bytes tail = ByteView(x.host).Sub(entry, 1963).ToBytes();
  if (x.isExe) {
    for (const HeaderField field : {RELOCATIONS, IP, CS}) AppendU16(tail, x.HostWord(field));
    x.Enter(entry, entry);
    x.PutWord(RELOCATIONS, 0);
    // CS goes from 2 to 0xF002, far past the 70000 bytes. The result stays at its default, so a
    // cure is still expected.
    if (entryBeyondFile) x.PutWord(CS, x.At(CS).U16(0) + 0xF000);
  }
  x.At(entry, 1963).Fill(0xF4);
  x.Put(entry + 235, NECROPOLIS_CHECK);
  // The sum covers the 1963 host bytes and, in an EXE, the three header words, so it is appended
  // after them. Only its low 16 bits are kept.
  AppendU16(tail, std::accumulate(tail.begin(), tail.end(), 0));
  NamedSpecimen specimen =
      x.Done("Necropolis.1963", entryBeyondFile ? "entry beyond the file" : "", entry + 254);
  specimen.slack = tail;
  return specimen;
}

// The last piece's address may be given as that of the position so far from the file's end.
NamedSpecimen OneHalf(ProgramKind kind, std::optional<int> lastPieceFromEnd = {}) {
  constexpr uint16_t KEY = 0x7A31;
  constexpr uint16_t STEP = 0xC5E7;
  Infection x(kind, 3544);
  const size_t body = x.start;
  // 7 and 10 have no common factor, so the ten pieces get ten different places, 50 to 2750 bytes
  // before the host's end. Piece 1 lies 50 + 7 * 300 = 2150 bytes before it.
  const auto place = [&](size_t piece) { return x.start - 50 - piece * 7 % 10 * 300; };
  // The segment begins about 4000 bytes back so that it covers all the pieces, and AddressOf needs
  // it set before the code is built.
  x.Enter(place(0), x.start - 4000);
  const Bytes code[] = {{0x50},       Op(0xBF, x.AddressOf(body)),
                        {0x1F},       Op(0xBB, KEY),
                        {0x31, 0x1D}, {0x81, 0xC3, STEP & 0xFF, STEP >> 8},
                        {0x47},       {0xF8},
                        {0xF9},       {0xF4}};
  for (size_t i = 0; i < 10; ++i) {
    x.PutWord(body + 42 + 2 * i, x.AddressOf(place(i)));
    x.Put(body + 64 + 10 * i, ByteView(x.host).Sub(place(i), 10));
    x.At(place(i), 10).Fill(0x90);
    // A piece has ten bytes: up to four of instruction, three of jump, and two for the self-jump
    // that PutCode adds.
    x.PutCode(place(i), {code[i], i < 9 ? JumpBetween(place(i) + code[i].size(), place(i + 1)) : Bytes()});
  }
  // Replaces the tenth address, at 42 + 2 * 9. With -5 the piece's ten bytes run across the file's
  // end.
  if (lastPieceFromEnd) x.PutWord(body + 60, x.AddressOf(x.end + *lastPieceFromEnd));
  x.KeepStart(body + 16, x.isExe ? size_t{OVERLAY} : 3);
  // Follows KeepStart, so the header stored in an EXE still has the checksum 0x5AC3 while the
  // expected file has 0.
  for (const HeaderField field : {CHECKSUM, OVERLAY}) x.Mark(field);
  x.Put(body + 1551, ONE_HALF_CHECK);
  // The words begin one byte apart and overlap: byte 1 is XORed with 0x7A from the first key,
  // 0x7A31, and with 0x18 from the second, 0x4018.
  for (size_t i = 0; i < 3544; ++i) x.PutWord(body + i, x.At(body + i).U16(0) ^ (KEY + i * STEP));
  return x.Done("One-Half", "", body + 1551 + 17);
}

NamedSpecimen Haifa(ProgramKind kind, uint8_t modRm, std::optional<uint32_t> hostLength = {}) {
  constexpr uint8_t KEY = 0x9D;
  Infection x(kind, 2400);
  const size_t entry = x.start;
  x.Enter(entry);
  x.PutCode(entry, {Op(0xBB, 0x2E2E), {0x2E, 0x80, modRm, KEY}});
  x.Put(entry + 51, HAIFA_CHECK);
  if (x.isExe) {
    x.Keep(entry + 2343, IP), x.Keep(entry + 2345, CS), x.Keep(entry + 2348, SP), x.Keep(entry + 2350, SS);
  } else {
    x.KeepStart(entry + 1582, 3);
  }
  x.At(entry + 1612).SetU32(0, hostLength.value_or(x.start));
  // 0x35 and 0x37 are the XOR forms. Other values are encoded by subtracting, which the ADD of
  // 0x07 turns back.
  for (uint8_t& byte : x.At(entry + 51)) byte = modRm >> 4 == 3 ? byte ^ KEY : byte - KEY;
  return x.Done("Haifa", modRm >> 4 == 3 ? "XOR" : "ADD", entry + 70);
}

NamedSpecimen InvisibleMan(ProgramKind kind, const Bytes& fillerJumps) {
  constexpr uint8_t KEY = 0x3C;
  constexpr uint8_t STEP = 0xA7;
  Infection x(kind, 2926);
  const size_t body = x.start + 5;
  const size_t entry = x.start + 2800;
  x.Enter(entry);
  // The byte behind the XOR is passed over unread; taken for an instruction, it would swallow the LOOP.
  x.PutCode(entry, {Op(0xBB, 0x1111),
                    Op(0xB9, 0x2222),
                    Op(0xBA, STEP << 8 | KEY),
                    {0x81, 0xC3, 0x33, 0x33},
                    {0x30, 0x97, 0x44, 0x44},
                    {0xB0},
                    {0xE2, 0x00},
                    {0x90},
                    fillerJumps,
                    JumpBetween(entry + 21 + fillerJumps.size(), body + 192)});
  x.Put(body + 192, INVISIBLE_MAN_CHECK);
  x.Keep(body + 20, IP), x.Keep(body + 22, CS, 0x10), x.Keep(body + 24, SS, 0x10);
  x.KeepStart(body + 30, 3);
  // The key is cut to a byte at each step: 0x3C, 0xE3, 0x8A and so on.
  for (size_t i = 0; i < 222; ++i) x.file[body + i] ^= KEY + i * STEP;
  return x.Done("Invisible-Man", std::to_string(fillerJumps.size()) + " bytes of filler", body + 211);
}

uint8_t HareKrsnaEncoded(int operation, uint8_t byte, uint8_t key) {
  switch (operation) {
    case 1: return byte ^ key;
    case 2: return byte + key;
    case 3: return byte - key;
    case 4: return ~byte;
    case 5: return -byte;
    // The byte stands twice in 16 bits, so the shift is a right rotation by 1 to 7: operation 6
    // turns 0x01 into 0x80.
    default: return (byte * 0x101) >> (operation - 5);
  }
}

NamedSpecimen HareKrsna(ProgramKind kind, int operation) {
  constexpr uint8_t KEY = 0x6B;
  constexpr size_t ADDRESS = 0x0A35;
  Infection x(kind, 7786 + 60);
  const size_t inner = x.start + ADDRESS;
  x.Enter(x.start + 7786);
  x.PutCode(x.start + 7786, {});
  x.Put(x.start + 8, Op(0xBF, ADDRESS));
  x.Put(inner, HARE_KRSNA_CHECK);
  x.Keep(inner + 343, IP), x.Keep(inner + 345, CS), x.Keep(inner + 347, SP), x.Keep(inner + 349, SS);
  // Overwrites part of what was just kept for IP and CS, so it has to follow them.
  if (!x.isExe) x.KeepStart(inner + 343, 3);
  // There are two layers: these 400 bytes are inverted first, and the outer pass then encodes them
  // again with the rest.
  for (uint8_t& byte : x.At(inner, 400)) byte = ~byte;
  for (uint8_t& byte : x.At(x.start, 7786)) byte = HareKrsnaEncoded(operation, byte, KEY);
  // The key is what the operation makes of the first byte and BEh.
  x.file[x.start] = HareKrsnaEncoded(operation, KEY, 0xBE);
  return x.Done("HareKrsna.7786", "operation " + std::to_string(operation), inner + 11);
}

void AddDamaged(Specimens& all, ProgramKind kind) {
  NamedSpecimen lostTail = Necropolis(kind);
  // The last of the stored host bytes changes while the sum behind it does not.
  ++lostTail.slack[1962];
  all.push_back(Left(NAMED_CURE_FAILED, "wrong sum", lostTail));
  all.push_back(Left(NAMED_CURE_FAILED, "a piece beyond the file", OneHalf(kind, 100)));
  all.push_back(Left(NAMED_CURE_FAILED, "a piece across the file's end", OneHalf(kind, -5)));
  for (const uint32_t length : {0U, 500000U, 0xFFFFFF00U}) {
    all.push_back(Left(NAMED_CURE_FAILED, "host of " + std::to_string(length), Haifa(kind, 0x37, length)));
  }
  all.push_back(Left(NAMED_CURE_NOT_THIS, "SUB", Haifa(kind, 0x2F)));
  all.push_back(Left(NAMED_CURE_NOT_THIS, "two jumps", InvisibleMan(kind, {0xEB, 0, 0xEB, 0})));
}

}  // namespace

void AddStealthSpecimens(Specimens& all) {
  for (const ProgramKind kind : {COM, EXE}) {
    all.insert(all.end(),
               {Natas(kind), Necropolis(kind), OneHalf(kind), Haifa(kind, 0x07), Haifa(kind, 0x35),
                InvisibleMan(kind, {}), InvisibleMan(kind, {0xEB, 0}), InvisibleMan(kind, {0xE9, 0, 0})});
    AddDamaged(all, kind);
  }
  all.push_back(Necropolis(EXE, true));
  for (int operation = 1; operation <= 12; ++operation)
    all.push_back(HareKrsna(operation % 6 ? COM : EXE, operation));
  AddNatasNearMisses(all);
}

}  // namespace kavalon
