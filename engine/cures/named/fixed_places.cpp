// Viruses that keep their key, their body and the host's bytes at fixed places.

#include "engine/cures/ciphers.h"
#include "engine/cures/named/check_strings.h"
#include "engine/cures/named/routines.h"
#include "engine/cures/named/steps.h"

namespace kavalon {
namespace {

// ---- SysLock

struct SysLock {
  // Counted back from the end of the file. It gives the host's length for both kinds of file, but
  // the start of the virus only for COM files; in EXE files that is at offset 0 of the code
  // segment.
  int virusLength;
  int bodyOffset;
  // Has to be even, as words are decoded, and to reach past both offsets below. For the 3551
  // variant the header words end at 2027 + 8 = 2035, within 2048.
  int bodyLength;
  uint8_t firstCount;
  ByteView check;
  // This and the next offset count from the start of the decoded body, not from the start of the
  // virus.
  int headerWordsOffset;
  int startOffset;
};

ByteView LoadSysLockBody(NamedCure& cure, const SysLock& variant, int count) {
  const int64_t start = cure.isExeFile ? PositionInFile(cure, 0) : cure.End() - variant.virusLength;
  const uint16_t key = cure.WordAt(start + 20);
  const ByteSpan body = cure.ReadIntoBuffer(start + variant.bodyOffset, count);
  uint8_t counter = variant.firstCount;
  // Multiplying by 0x101 puts the counter into both bytes of the word: 0x13 gives 0x1313, the next
  // word gets 0x1212. After 0 the counter wraps to 0xFF.
  for (size_t i = 0; i < body.size(); i += 2) body.SetU16(i, body.U16(i) ^ key ^ counter-- * 0x101);
  return body;
}

NamedCureResult CureSysLock(NamedCure& cure, const SysLock& variant) {
  if (!cure.Confirm(variant.check, LoadSysLockBody(cure, variant, 32))) return NAMED_CURE_NOT_THIS;
  // Loads from the file again, with the counter back at its first value, because the check needed
  // only 32 bytes.
  const ByteView body = LoadSysLockBody(cure, variant, variant.bodyLength);
  const int64_t hostLength = cure.End() - variant.virusLength;
  if (!cure.isExeFile) return RestoreStart(cure, body.Sub(variant.startOffset, 35), hostLength);
  cure.exeHeader.checksum = 0;
  return RestoreHeader(cure, body.Sub(variant.headerWordsOffset), {.ip = 2, .cs = 0, .ss = 4, .sp = 6},
                       hostLength);
}

// ---- DoomsDay

struct DoomsDay {
  // A position in the file, not a distance from its end like the fields below.
  int64_t keyPosition;
  ByteView check;
  int checkDistance;
  int startDistance;
  int startLength;
  int virusLength;
};

NamedCureResult CureDoomsDay(NamedCure& cure, const DoomsDay& variant) {
  if (cure.isExeFile) return NAMED_CURE_NOT_THIS;
  const uint8_t key = cure.ByteAt(variant.keyPosition);
  const auto load = [&](int distance, int count) {
    // The negative key undoes an addition, byte by byte: with key 5, 0x52 becomes 0x4D. Each call
    // reuses the work buffer.
    return AddToBytes(cure.ReadIntoBuffer(cure.End() - distance, count), -key);
  };
  if (!cure.Confirm(variant.check, load(variant.checkDistance, 16))) return NAMED_CURE_NOT_THIS;
  return RestoreStart(cure, load(variant.startDistance, variant.startLength),
                      cure.End() - variant.virusLength);
}

// ---- Without a cure

NamedCureResult ReportOnly(NamedCure& cure, ByteView check, int distance) {
  // Only a COM file is compared with the check bytes here. For an EXE file the answer rests on
  // what Recognised() already says. No change is planned for either.
  if (!cure.isExeFile) cure.Confirm(check, cure.BytesAt<20>(cure.End() - distance));
  return cure.Recognised() ? NAMED_CURE_FOUND : NAMED_CURE_NOT_THIS;
}

}  // namespace

NamedCureResult CureSysLock3551(NamedCure& cure) {
  return CureSysLock(cure, {3551, 89, 2048, 0x13, SYSLOCK_A_CHECK, 2027, 1992});
}

NamedCureResult CureSysLock2232(NamedCure& cure) {
  return CureSysLock(cure, {2232, 85, 1792, 0x86, SYSLOCK_B_CHECK, 1755, 1719});
}

NamedCureResult CureSysLock2764(NamedCure& cure) {
  return CureSysLock(cure, {2764, 89, 1872, 0x8E, SYSLOCK_A_CHECK, 1825, 1789});
}

NamedCureResult CureDoomsDay733(NamedCure& cure) {
  // The key is the file's fourth byte. Restoring four bytes of the start, not three, puts the
  // host's own byte back there too.
  return CureDoomsDay(cure, {3, DOOMSDAY_733_CHECK, 374, 712, 4, 733});
}

NamedCureResult CureDoomsDay715(NamedCure& cure) {
  return CureDoomsDay(cure, {cure.entryOffset + 4, DOOMSDAY_715_CHECK, 363, 695, 3, 715});
}

NamedCureResult CureFaxFree(NamedCure& cure) {
  if (cure.isExeFile || !cure.Confirm(FAX_FREE_CHECK, cure.BytesAt<16>(cure.End() - 2415)))
    return NAMED_CURE_NOT_THIS;
  return RestoreStart(cure, cure.BytesAt<39>(cure.End() - 2505), cure.End() - 2722);
}

NamedCureResult ReportBadSectors(NamedCure& cure) { return ReportOnly(cure, BAD_SECTORS_CHECK, 340); }

NamedCureResult ReportFinnish709(NamedCure& cure) { return ReportOnly(cure, FINNISH_709_CHECK, 709); }

}  // namespace kavalon
