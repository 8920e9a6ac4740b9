/*
 * Recognises two viruses by undoing their encryption in memory and comparing the result with known
 * code. Each cure reads the master boot record afresh, works out where the original was saved,
 * asks through the callback and writes the original back. RestoreCopy is the last step of both and
 * the only one that writes, so a refusal or a failed read before it leaves the record alone.
 */
#include "engine/boot/partition_specials.h"

#include <optional>

#include "engine/boot/saved_address.h"
#include "engine/cures/byte_operation.h"

namespace kavalon {
namespace {

constexpr uint8_t INVISIBLE_MAN_SIGNATURE[] = {0x36, 0x83, 0x2E, 0x13, 0x04, 0x04, 0xCD, 0x12, 0xB1, 0x06,
                                               0xD3, 0xE0, 0x8E, 0xC0, 0x06, 0xB8, 0x66, 0x00, 0x50, 0xB8};
constexpr uint8_t HARE_KRSNA_PATTERN[] = {0xFB, 0xCD, 0x12, 0x2D, 0x09, 0x00, 0xB1, 0x06, 0xD3,
                                          0xE0, 0x8E, 0xC0, 0xB4, 0x08, 0xB2, 0x80, 0xCD, 0x13};

// The decryptor is an XOR of [SI + start] with a key; both follow its two opcode bytes.
std::optional<SectorAddress> LocateEncryptedBootOriginal(Sector sector, ByteView signature) {
  constexpr uint8_t XOR_OPCODE[] = {0x80, 0x74};
  constexpr size_t SEARCHED_POSITIONS = 200;
  constexpr size_t LAST_ENCRYPTED_BYTE = 510;

  size_t at = 0;
  while (at < SEARCHED_POSITIONS && !ByteView(sector).Matches(at, XOR_OPCODE)) ++at;
  const bool hasDecryptor = at < SEARCHED_POSITIONS;
  // Without a decryptor both values are 0. The loop below then changes nothing, and the signature
  // is compared at the start of the sector.
  const size_t start = hasDecryptor ? sector[at + 2] : 0;
  const uint8_t key = hasDecryptor ? sector[at + 3] : 0;
  // The sector was passed by value, so the caller's record stays encrypted. The start is one byte,
  // at most 255, so the subtraction cannot wrap.
  for (size_t i = start; i <= LAST_ENCRYPTED_BYTE - start; ++i) sector[i] ^= key;

  if (!ByteView(sector).Matches(start, signature)) return std::nullopt;
  // These bytes are taken after the decryption. The cylinder comes from a single byte, so it is at
  // most 255.
  return SavedAddress{ByteAt(101), ByteAt(99), ByteAt(98)}.In(sector);
}

// A copy whose partition table differs from the present one is not written. An error text that is
// already set is kept in preference to the general one.
bool RestoreCopy(const BootCure& cure, const Sector& copy) {
  if (cure.IsPartitionTableUnchanged(copy)) return cure.WriteBack(copy);
  return cure.engine.scan.cureErrorText.empty() && cure.Fail(INVALID_PARTITION_TABLE_TEXT);
}

bool RestoreFromLocatedSector(const BootCure& cure, SectorAddress address) {
  Sector copy{};
  return cure.Read(address, copy) && RestoreCopy(cure, copy);
}

// The decryptor loads the address of the encrypted code, which the BIOS has put at 7C00h and on.
std::optional<size_t> FindHareKrsnaCode(const Sector& sector) {
  constexpr uint8_t LOAD_ADDRESS_HIGH = 0x7C;
  constexpr size_t LONGEST_DECRYPTOR = 31;
  // Looks for the two bytes of an address, low byte first. The bytes 15h 7Ch mean 7C15h, so the
  // code begins at offset 21.
  for (size_t at = 1; at <= LONGEST_DECRYPTOR; ++at) {
    const size_t offset = sector[at - 1];
    if (sector[at] == LOAD_ADDRESS_HIGH && offset >= 1 && offset <= LONGEST_DECRYPTOR) return offset;
  }
  return std::nullopt;
}

bool DecryptsToHareKrsna(ByteView code, int operation, int keyStep) {
  // The first byte of the code is known, so it yields the key. With XOR, A1h in the sector against
  // the expected FBh gives 5Ah, and A1h ^ 5Ah is FBh again. NOT, negation and the rotations ignore
  // the key.
  uint8_t key = ApplyByteOperation(operation, code.U8(0), HARE_KRSNA_PATTERN[0]);
  // The key moves by one with each byte and wraps within its 8 bits.
  for (size_t i = 0; i < std::size(HARE_KRSNA_PATTERN); ++i, key += keyStep) {
    if (ApplyByteOperation(operation, code.U8(i), key) != HARE_KRSNA_PATTERN[i]) return false;
  }
  return true;
}

bool IsHareKrsnaMbr(const Sector& sector) {
  const std::optional<size_t> offset = FindHareKrsnaCode(sector);
  for (int operation = BYTE_XOR; offset && operation <= BYTE_ROTATE_LEFT_7; ++operation) {
    // The offset is at most 31 and the pattern has 18 bytes, so the comparison ends well inside
    // the sector.
    const ByteView code = ByteView(sector).Sub(*offset);
    if (DecryptsToHareKrsna(code, operation, -1) || DecryptsToHareKrsna(code, operation, +1)) return true;
  }
  return false;
}

// The copy lies on the cylinder behind the last that the BIOS admits to. The virus counts on in the
// cylinder's low byte alone.
bool ReadHiddenMbrCopy(const BootCure& cure, Sector& copy) {
  const std::optional<DiskGeometry> disk = cure.disks.HostGetDriveParameters(cure.BiosDrive());
  if (!disk) return false;
  // The upper two bits come from the last cylinder and the low byte from the count. 600 cylinders
  // give 600, but 512 give 256, because the carry out of the low byte is lost.
  const int cylinder = ((disk->cylinders - 1) & 0x300) | (disk->cylinders & 0xFF);
  return cure.Read({.head = disk->heads - 2, .cylinder = cylinder, .sector = disk->sectorsPerTrack}, copy);
}

bool ReadMasterBootRecord(const BootCure& cure, Sector& record) {
  cure.ResetDrive();
  return cure.Read(FIRST_SECTOR, record);
}

}  // namespace

bool CureInvisibleManPartition(const BootCure& cure, const ConfirmSpecial& confirm) {
  Sector record{};
  if (!ReadMasterBootRecord(cure, record)) return false;
  const std::optional<SectorAddress> address = LocateEncryptedBootOriginal(record, INVISIBLE_MAN_SIGNATURE);
  return address && confirm() && RestoreFromLocatedSector(cure, *address);
}

bool CureHareKrsnaPartition(const BootCure& cure, const ConfirmSpecial& confirm) {
  Sector record{};
  Sector copy{};
  // The copy is read before the question, so the user is not asked about a cure whose source
  // cannot be read.
  return ReadMasterBootRecord(cure, record) && IsHareKrsnaMbr(record) && ReadHiddenMbrCopy(cure, copy) &&
         confirm() && RestoreCopy(cure, copy);
}

}  // namespace kavalon
