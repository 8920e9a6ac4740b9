/*
 * Builds specimens of viruses whose bodies are mostly enciphered byte by byte, along with a few
 * plain ones. A builder lays out the code at the entry point, the bytes that identify the virus
 * and the host's saved words or start, all in plain form, and then applies the inverse of what the
 * virus's own code would do. The cipher therefore has to follow the writes it covers.
 * AddByteCipherSpecimens collects the results, including variants that a cure must refuse or fail
 * on.
 */
#include "tests/support/engine/named/infection.h"

namespace kavalon {
namespace {

constexpr uint8_t KEY = 0xB6;

NamedSpecimen NoFrillsDudley(ProgramKind kind, bool tellsPadding = true) {
  constexpr uint8_t PADDING = 37;
  Infection x(kind, PADDING + 1153);
  const size_t body = x.end - 1153;
  x.Enter(x.start);
  // The padding shifts the body away from the entry point, and only the third instruction tells by
  // how much. Without it the cure is expected to fail.
  x.PutCode(x.start,
            {Op(0xBB, 0x3131), {0xB8, KEY, 0x1F}, tellsPadding ? Bytes{0x31, 0x45, PADDING} : Bytes()});
  x.Put(body, NO_FRILLS_DUDLEY_CHECK);
  x.Keep(body + 1145, SS), x.Keep(body + 1147, SP), x.Keep(body + 1149, IP), x.Keep(body + 1151, CS);
  if (!x.isExe) x.KeepStart(body + 1145, 5);
  x.Mark(CHECKSUM);
  // Two keys work together, one counting up from KEY and one counting down from 0x1F, and the
  // second joins in from the second byte. The first three bytes are XORed with 0xB6, 0xB7 ^ 0x1F =
  // 0xA8 and 0xB8 ^ 0x1E = 0xA6.
  for (size_t i = 0; i < 1153; ++i) x.file[body + i] ^= (KEY + i) ^ (i > 0 ? 0x1F - (i - 1) : 0);
  return x.Done("NoFrills.Dudley", "", body + 19);
}

NamedSpecimen Campana(uint8_t modRm, size_t entryFromEnd = 3784) {
  Infection x(COM, 3784);
  // The default puts the entry at the start of the added bytes. With 200 it comes after the host's
  // saved start, which lies 239 from the end, so the bytes from the entry on do not include it.
  const size_t entry = x.end - entryFromEnd;
  x.Enter(entry);
  x.PutCode(entry, {Op(0xBE, 0x8080), {0x80, modRm, KEY}});
  x.KeepStart(x.end - 239, 3);
  x.Put(entry + 79, CAMPANA_CHECK);
  // Where the code adds the key, the specimen subtracts it: a plain 0x00 is stored as 0x4A, and
  // 0x4A + 0xB6 gives 0x00 again in eight bits.
  for (uint8_t& byte : x.At(entry + 79)) byte = modRm == 0xF3 ? byte ^ KEY : byte - KEY;
  return x.Done("Campana3784", modRm == 0xF3 ? "XOR" : "ADD", entry + 92);
}

NamedSpecimen Tequila(ProgramKind kind, uint8_t opcode, uint8_t modRm) {
  Infection x(kind, 2468);
  const size_t entry = x.start + 2400;
  // The first 32 bytes run from 0x40 to 0x5F in order. The rest are the same values mixed: i = 32
  // gives 0x43 and i = 33 gives 0x4A.
  x.Enter(entry);
  // The key is the code itself: one-byte instructions, in an order that does not repeat.
  for (size_t i = 0; i < 68; ++i) x.file[entry + i] = i < 32 ? 0x40 + i : 0x40 + (i * 7 + 3) % 32;
  x.Put(entry + 4, Bytes{0x00, 0xC0});  // an ADD of no interest
  x.Put(entry + 9, Bytes{opcode, modRm});
  x.Put(x.start + 652, TEQUILA_CHECK);
  x.Keep(x.start, IP), x.Keep(x.start + 2, CS, 0x10), x.Keep(x.start + 4, SS, 0x10);
  x.Mark(CHECKSUM);
  // The first 64 code bytes serve as the key over and over, including the two instructions put in
  // at 4 and 9, so those have to be in place by now. The range stops at 2400, where the code
  // starts, so the key never enciphers itself.
  for (size_t i = 0; i < 2400; ++i) {
    uint8_t& byte = x.file[x.start + i];
    byte = opcode == 0x30 ? byte ^ x.file[entry + i % 64] : byte - x.file[entry + i % 64];
  }
  return x.Done("Tequila", std::to_string(opcode) + " " + std::to_string(modRm), x.start + 664);
}

NamedSpecimen BwTest(ProgramKind kind, uint8_t operation, uint8_t pointer) {
  Infection x(kind, 600);
  // In a COM file the first three added bytes hold the host's start, so the code begins after
  // them. They lie before body and stay plain.
  const size_t entry = x.isExe ? x.start : x.start + 3;
  const size_t body = entry + 41;
  x.Enter(entry);
  // All four registers are loaded, but only the one the cipher uses points at the body; the others
  // get the start of the added bytes.
  const auto load = [&](uint8_t opcode, uint8_t forPointer) {
    return Op(opcode, x.AddressOf(pointer == forPointer ? body : x.start));
  };
  // [BP] comes with a displacement, which is 0.
  const uint8_t modRm = operation << 3 | pointer;
  // For operation 6 and pointer 6 the byte is 6 << 3 | 6 = 0x36, and 0x40 makes it 0x76, the form
  // with a one-byte displacement.
  const Bytes change = pointer == 6 ? Bytes{0x80, uint8_t(0x40 | modRm), 0, KEY} : Bytes{0x80, modRm, KEY};
  x.PutCode(entry, {load(0xBE, 4), load(0xBF, 5), load(0xBD, 6), load(0xBB, 7), change});
  x.Put(body + 2, BW_TEST1_CHECK);
  x.Keep(body + 172, IP), x.Keep(body + 170, CS), x.Keep(body + 176, SS), x.Keep(body + 174, SP);
  if (!x.isExe) x.KeepStart(x.start, 3);
  // Each operation is undone by its opposite: 0 adds, so KEY is subtracted here, 5 is the reverse,
  // and 6 is its own inverse. For operation 1 the body stays plain.
  for (uint8_t& byte : x.At(body)) {
    if (operation == 0) byte -= KEY;
    if (operation == 5) byte += KEY;
    if (operation == 6) byte ^= KEY;
  }
  return x.Done("BW.Test1", "ModRM " + std::to_string(modRm), body + 17);
}

NamedSpecimen DoomsDay(ProgramKind kind, size_t length) {
  const bool longer = length == 733;
  Infection x(kind, length);
  const size_t check = x.end - (longer ? 374 : 363);
  x.Enter(x.start);
  x.PutCode(x.start, {});
  x.Put(check, longer ? DOOMSDAY_733_CHECK : DOOMSDAY_715_CHECK);
  x.KeepStart(x.end - (longer ? 712 : 695), longer ? 4 : 3);
  for (uint8_t& byte : x.At(x.start + 10)) byte += KEY;
  // The shorter form has its key among the ten bytes that the cipher skips. The longer one has it
  // in the fourth byte of the file, which belongs to the host, so four host bytes are saved and
  // that must happen before this line.
  x.file[longer ? 3 : x.start + 4] = KEY;
  return x.Done("DoomsDay." + std::to_string(length), "", check + 14);
}

NamedSpecimen FourOn(ProgramKind kind) {
  constexpr uint8_t KEYS[] = {0x35, 0xC8, 0x75, 0x0F};
  constexpr size_t CIPHER_START = 9;
  Infection x(kind, 1347);
  const size_t entry = x.start;
  x.Enter(entry);
  x.Put(entry + 64, FOUR_ON_CHECK);
  x.Keep(entry + 1335, IP);
  // Stored as a difference: with a CS of 0x50 now and 0x20 in the host, the word is 0x34, and 0x50
  // + 4 - 0x34 gives back 0x20. SS is kept nowhere else; the header simply holds it 84 too high.
  x.PutWord(entry + 1333, x.At(CS).U16(0) + 4 - x.HostWord(CS));
  x.PutWord(SS, x.HostWord(SS) + 84);
  for (size_t i = 0; CIPHER_START + i < 1344; ++i) x.file[entry + CIPHER_START + i] ^= KEYS[i % 4];
  // Written after the cipher, because the code reaches past offset 9 and has to stay plain; it
  // also carries the four keys.
  x.PutCode(entry, {{0x90}, {0x35, KEYS[0], KEYS[1]}, {0x92}, {0x35, KEYS[2], KEYS[3]}, {0x92}, {0x75, 0}});
  return x.Done("FourOn", "", entry + 77);
}

NamedSpecimen FaxFree(ProgramKind kind) {
  Infection x(kind, 2722);
  x.Enter(x.start);
  x.Put(x.end - 2415, FAX_FREE_CHECK);
  x.KeepStart(x.end - 2505, 39);
  return x.Done("FaxFree.2722", "", x.end - 2400);
}

NamedSpecimen ReportedOnly(ProgramKind kind, const char* name, ByteView check, size_t fromEnd) {
  Infection x(kind, 709);
  x.Enter(x.start);
  x.Put(x.end - fromEnd, check);
  // Recognised by its check bytes, but the expected outcome is a report and no repair.
  return Left(NAMED_CURE_FOUND, "never cured", x.Done(name, "", x.end - fromEnd + 19));
}

// The viruses that infect only one kind of program.
Specimens ForOneKind(ProgramKind comOnly, ProgramKind exeOnly) {
  return {Tequila(exeOnly, 0x30, 0x04),
          FourOn(exeOnly),
          DoomsDay(comOnly, 733),
          DoomsDay(comOnly, 715),
          FaxFree(comOnly),
          ReportedOnly(comOnly, "BadSectors", BAD_SECTORS_CHECK, 340),
          ReportedOnly(comOnly, "Finnish.709.A", FINNISH_709_CHECK, 709)};
}

}  // namespace

// The list is built twice with the kinds swapped: first each virus in the kind of program it
// infects, then in the other, where the cure must say that this is not its virus.
void AddByteCipherSpecimens(Specimens& all) {
  for (const NamedSpecimen& specimen : ForOneKind(COM, EXE)) all.push_back(specimen);
  for (const NamedSpecimen& specimen : ForOneKind(EXE, COM)) {
    all.push_back(Left(NAMED_CURE_NOT_THIS, "the wrong kind", specimen));
  }
  all.insert(all.end(), {NoFrillsDudley(COM), NoFrillsDudley(EXE), Campana(0xF3), Campana(0xC3),
                         Tequila(EXE, 0x00, 0x14), Tequila(EXE, 0x00, 0x17), BwTest(COM, 0, 4),
                         BwTest(COM, 5, 5), BwTest(COM, 6, 6), BwTest(COM, 1, 7), BwTest(EXE, 6, 7),
                         Left(NAMED_CURE_FAILED, "no padding length", NoFrillsDudley(COM, false)),
                         Left(NAMED_CURE_FAILED, "more than the buffer holds", Campana(0xF3, 9000)),
                         Left(NAMED_CURE_FAILED, "too short for the stored bytes", Campana(0xF3, 200)),
                         Left(NAMED_CURE_NOT_THIS, "another register", Campana(0xC1)),
                         Left(NAMED_CURE_NOT_THIS, "another pointer", Tequila(EXE, 0x00, 0x15))});
}

}  // namespace kavalon
