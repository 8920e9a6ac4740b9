/*
 * Makes specimens whose body is XORed in 16-bit words, with a key that is fixed or moves with the
 * offset. A maker enters the host, leaves the key readable ahead of the body, places the check
 * string and the kept host bytes, and runs XorWord over the body last. V2p holds this sequence for
 * its forms and takes the key schedule as a function from EarlyV2p and V2p6.
 */
#include "tests/support/engine/named/infection.h"

namespace kavalon {
namespace {

constexpr uint16_t KEY = 0x4EF1;
constexpr uint16_t COUNTER = 0x0571;

void XorWord(Infection& x, size_t position, uint16_t key) {
  x.PutWord(position, x.At(position).U16(0) ^ key);
}

NamedSpecimen MalteseAmoeba(ProgramKind kind, size_t bodyLength = 2400, size_t claimedExeGrowth = 2470) {
  Infection x(kind, kind == EXE ? 2470 : 2504);
  const size_t body = x.start + 41;
  x.Enter(x.start);
  // The body's address goes in DI for an EXE and in SI for a COM file; the other register gets
  // 0x1234.
  x.PutCode(x.start, {Op(0xB9, bodyLength), Op(x.isExe ? 0xBE : 0xBF, 0x1234),
                      Op(x.isExe ? 0xBF : 0xBE, x.AddressOf(body)), Op(0x35, KEY)});
  x.Put(body + 13, MALTESE_AMOEBA_CHECK);
  x.Keep(body + 372, SS, 0x10), x.Keep(body + 374, SP), x.Keep(body + 53, IP), x.Keep(body + 55, CS, 0x10);
  x.KeepStart(body + 368, 3);
  // Keep has spoiled SP and Enter has set IP to 256, so this must follow both. The default growth
  // of 2470 gives 2724, and -100 gives 154.
  if (x.isExe) x.PutWord(SP, claimedExeGrowth + x.At(IP).U16(0) - 2);
  // Runs over 2400 bytes whatever length the instructions claim, so another bodyLength changes
  // only that operand.
  for (size_t i = 0; i < 2400; i += 2) XorWord(x, body + i, KEY);
  return x.Done("Maltese_Amoeba", "", body + 26);
}

struct V2pForm {
  const char* name;
  size_t length;
  ByteView check;
  size_t checkAt;
  size_t storedAt;
};
constexpr V2pForm V2P_FORMS[] = {{"V2Px.1260", 1260, V2PX_1260_CHECK, 45, 1094},
                                 {"V2P2", 1426, V2P2_CHECK, 45, 1104},
                                 {"V2Px.Casper", 1200, V2PX_CASPER_CHECK, 0, 1034}};
constexpr V2pForm V2P6_FORM = {"V2P6", 1946, V2P6_CHECK, 21, 1674};

// `keyAt` gives what the word at each offset of the body is XORed with.
template <typename KeyAt>
NamedSpecimen V2p(ProgramKind kind, const V2pForm& form, const std::string& variant,
                  std::initializer_list<Bytes> code, KeyAt keyAt) {
  Infection x(kind, form.length);
  const size_t body = x.start + 39;
  x.Enter(x.start);
  x.PutCode(x.start, code);
  x.Put(body + form.checkAt, form.check);
  x.KeepStart(body + form.storedAt, 3);
  // Steps by one byte, so the words overlap and each byte after the first takes part of two keys.
  for (size_t i = 0; body + i < x.end; ++i) XorWord(x, body + i, keyAt(i));
  return x.Done(form.name, variant, body + form.checkAt + form.check.size() - 1);
}

NamedSpecimen EarlyV2p(ProgramKind kind, const V2pForm& form, uint8_t loadPointer = 0xBF) {
  // One half of the key falls and the other rises: offset 0 gives 0x0571 ^ 0x4EF1 = 0x4B80, and
  // offset 1 gives 0x0570 ^ 0x4EF2 = 0x4B82.
  return V2p(kind, form, "", {Op(0xB8, KEY), Op(loadPointer, 0x1234), Op(0xB9, COUNTER)},
             [](size_t i) { return (COUNTER - i) ^ (KEY + i); });
}

NamedSpecimen V2p6(ProgramKind kind, bool words, uint8_t reg) {
  // The key is in the first of DX, AX and SI that is loaded, wherever that stands.
  constexpr uint8_t LOADS[] = {0xBE, 0xB8, 0xBA};
  // Form 0 loads the key in SI, form 1 in AX behind an SI load of 0x1234, and form 2 in DX behind
  // such an AX load. That earlier load must not be taken for the key.
  const size_t form = reg % 3;
  const Bytes keyLoad = Op(LOADS[form], KEY);
  const auto keyAt = [&](size_t i) -> uint16_t {
    const uint16_t key = KEY - i;
    const uint16_t cx = COUNTER - i;
    // Both tables are indexed by the register field of the XOR: with bytes, register 5 is CH,
    // which gives 0x05 at offset 0. An entry of 0 leaves the body plain.
    const uint16_t wordKeys[] = {key, cx, key, 0, key, uint16_t(cx >> 8), key, 0};
    const uint8_t byteKeys[] = {uint8_t(key),      uint8_t(cx),      uint8_t(key),      0,
                                uint8_t(key >> 8), uint8_t(cx >> 8), uint8_t(key >> 8), 0};
    return words ? wordKeys[reg] : byteKeys[reg];
  };
  return V2p(kind, V2P6_FORM, (words ? "words, register " : "bytes, register ") + std::to_string(reg),
             {form > 0 ? Op(LOADS[form - 1], 0x1234) : Bytes(),
              keyLoad,
              Op(0xB9, COUNTER),
              {uint8_t(words ? 0x31 : 0x30), uint8_t(reg << 3 | 5)}},
             keyAt);
}

// The offsets count from the body's start, except `bodyAt`, which counts from the virus's start.
struct SysLockForm {
  const char* name;
  size_t length, bodyAt;
  uint8_t counter;
  ByteView check;
  size_t ip, cs, ss, sp, comStart;
};
constexpr SysLockForm SYSLOCK_FORMS[] = {
    {"SysLock3551.E", 3551, 89, 0x13, SYSLOCK_A_CHECK, 2029, 2027, 2031, 2033, 1992},
    {"SysLock2232", 2232, 85, 0x86, SYSLOCK_B_CHECK, 1757, 1755, 1759, 1761, 1719},
    {"SysLock2764", 2764, 89, 0x8E, SYSLOCK_A_CHECK, 1827, 1825, 1829, 1831, 1789}};

NamedSpecimen SysLock(ProgramKind kind, const SysLockForm& form) {
  Infection x(kind, form.length);
  const size_t body = x.start + form.bodyAt;
  x.Enter(x.start + 6, x.start);
  x.PutCode(x.start + 6, {});
  x.PutWord(x.start + 20, KEY);
  x.Put(body, form.check);
  x.Keep(body + form.ip, IP), x.Keep(body + form.cs, CS), x.Keep(body + form.ss, SS),
      x.Keep(body + form.sp, SP);
  if (!x.isExe) x.KeepStart(body + form.comStart, 35);
  x.Mark(CHECKSUM);
  uint8_t counter = form.counter;
  // The counter stands in both halves of the word and wraps from 0 to 0xFF. Starting from 0x13,
  // the first key is 0x1313 ^ 0x4EF1 = 0x5DE2.
  for (size_t at = body; at < x.end; at += 2, --counter) XorWord(x, at, (counter << 8 | counter) ^ KEY);
  return x.Done(form.name, "", body + form.check.size() - 1);
}

}  // namespace

void AddWordCipherSpecimens(Specimens& all) {
  for (const ProgramKind kind : {COM, EXE}) {
    all.push_back(MalteseAmoeba(kind));
    for (const size_t length : {60, 9000}) {
      all.push_back(
          Left(NAMED_CURE_FAILED, "body of " + std::to_string(length), MalteseAmoeba(kind, length)));
    }
    for (const SysLockForm& form : SYSLOCK_FORMS) all.push_back(SysLock(kind, form));
  }
  all.push_back(Left(NAMED_CURE_FAILED, "host longer than the file", MalteseAmoeba(EXE, 2400, -100)));
  for (const V2pForm& form : V2P_FORMS) {
    all.push_back(EarlyV2p(COM, form));
    all.push_back(Left(NAMED_CURE_NOT_THIS, "the wrong kind", EarlyV2p(EXE, form)));
    all.push_back(Left(NAMED_CURE_NOT_THIS, "DI is not loaded", EarlyV2p(COM, form, 0xBB)));
  }
  for (uint8_t reg = 0; reg < 8; ++reg) all.insert(all.end(), {V2p6(COM, false, reg), V2p6(COM, true, reg)});
  all.push_back(Left(NAMED_CURE_NOT_THIS, "the wrong kind", V2p6(EXE, true, 0)));
}

}  // namespace kavalon
