/*
 * Undoes particular boot viruses by recovering what each one saved. Typically a routine reads the
 * infected first sector, takes from it the address of the saved copy or bytes, undoes any
 * encryption in memory and writes the result as its last step. Two ways of writing are kept apart:
 * WriteBackLogical is for the first sector of the volume, WriteBack for that of the disk. Some
 * routines compare partition tables before a whole copy goes back to a hard disk.
 */
#include "engine/boot/cure_routines.h"

#include <array>
#include <optional>

#include "engine/boot/clean_boot_sector.h"
#include "engine/boot/disk_probe.h"
#include "engine/boot/saved_address.h"
#include "engine/cures/cure_texts.h"

namespace kavalon {
namespace {

// Where a boot sector's code begins, behind the parameter block.
constexpr size_t BOOT_CODE_OFFSET = 62;

// The disk's first sector, and the sectors that it points to.
bool ReadFirstAndSaved(const BootCure& cure, SavedAddress where, Sector& first, ByteSpan saved) {
  // The order matters: the address is decoded from the sector that the first read fills. A longer
  // span takes in the sectors that follow as well.
  return cure.Read(FIRST_SECTOR, first) && cure.Read(where.In(first), saved);
}

bool CopyToBootSector(const BootCure& cure, SectorAddress address) {
  Sector saved{};
  return cure.Read(address, saved) && cure.WriteBackLogical(saved);
}

// On a disk partitioned anew since the infection, the old table in the copy would replace the
// current one, so a difference ends the cure before the write.
bool WriteBackWithSameTable(const BootCure& cure, const Sector& sector) {
  return cure.IsPartitionTableUnchanged(sector) && cure.WriteBack(sector);
}

// On a diskette, the last sector of the root directory.
std::optional<SectorAddress> SavedBootSectorAddress(const BootCure& cure, ByteView infected) {
  if (!cure.IsDiskette()) return SavedAddress{Fixed(0), ByteAt(325), ByteAt(324)}.In(infected);

  constexpr int ENTRIES_PER_SECTOR = 16;
  // For 1.44 MB this is 224 / 16 + 2 * 9 = 32. Counted from 0 at the boot sector, the root
  // directory covers 19 to 32.
  const int number = infected.U16(parameter_block::ROOT_ENTRIES) / ENTRIES_PER_SECTOR +
                     2 * infected.U16(parameter_block::SECTORS_PER_FAT);
  const int sectorsPerTrack = infected.U8(parameter_block::SECTORS_PER_TRACK);
  const int heads = infected.U8(parameter_block::HEADS);
  // The virus keeps the track's number in one byte.
  if (number / 256 >= sectorsPerTrack || heads == 0) return std::nullopt;
  // Neither count is 0 here: with no sectors per track the comparison above holds for whatever
  // number, and the heads are tested on their own.
  return AddressOfSector(number, sectorsPerTrack, heads);
}

}  // namespace

bool FailWithoutVaccine(const BootCure& cure) { return cure.Fail(NO_VACCINE_FOR_EXTENSION_TEXT); }

bool CureOnlyBySys(const BootCure& cure) {
  if (cure.IsDiskette()) return BuildCleanBootSector(cure);
  cure.engine.output.WindowPrintf("\n This virus can only be removed by using");
  cure.engine.output.WindowPrintf("\n SYS.COM. Boot with clean bootable and");
  cure.engine.output.WindowPrintf("\n type SYS C:");
  return false;
}

bool RestoreBootSectorFromSector12(const BootCure& cure) {
  return cure.IsDiskette() ? BuildCleanBootSector(cure) : CopyToBootSector(cure, OnFirstTrack(12));
}

bool RestoreBootSectorByAddress(const BootCure& cure) {
  constexpr SavedAddress SAVED = {ByteAt(76), ByteAt(74), ByteAt(73)};
  Sector infected{};
  return cure.ReadLogical(0, infected) && CopyToBootSector(cure, SAVED.In(cure.bootSectorBuffer));
}

bool RestoreBootSectorByNumber(const BootCure& cure) {
  constexpr size_t BODY_SECTOR_OFFSET = 505;
  Sector sector{};
  // The word names a sector of the virus's body, and the copy is the next one: 700 leads to 701.
  // The number is worked out before the read overwrites the same buffer.
  return cure.ReadLogical(0, sector) &&
         cure.ReadLogical(ByteView(sector).U16(BODY_SECTOR_OFFSET) + 1, sector) &&
         cure.WriteBackLogical(sector);
}

// Two words add up to the offset at which the virus keeps the CX and DX that load its body.
bool RestoreBootSectorByPointer(const BootCure& cure) {
  constexpr int BODY_SECTORS = 5;
  Sector sector{};
  if (!cure.ReadLogical(0, sector)) return false;
  const ByteView infected(sector);
  // Wraps at 16 bits: 0xFFF0 + 0x0050 gives 0x0040. The sum comes from the disk and can point
  // anywhere, hence the check that four bytes lie there.
  const auto registers = static_cast<uint16_t>(infected.U16(89) + infected.U16(98));
  if (!infected.Has(registers, 4)) return false;
  // DX lies behind CX, so its high byte, the head, is at + 3.
  SectorAddress address = UnpackAddress(infected.U8(registers + 3), infected.U16(registers));
  address.sector += BODY_SECTORS;
  return CopyToBootSector(cure, address);
}

bool RestoreCopyWithDamagedCode(const BootCure& cure) {
  constexpr size_t DAMAGED_LENGTH = 83;
  Sector saved{};
  if (!cure.IsDiskette() || !cure.Read({.head = 1, .cylinder = 0, .sector = 1}, saved)) return false;
  // The parameter block and the remaining code come from the diskette's own copy; only bytes 62 to
  // 144 are taken from the data file.
  ByteSpan(saved).Put(
      BOOT_CODE_OFFSET,
      ByteView(cure.engine.data.BootTables().bootSector).Sub(BOOT_CODE_OFFSET, DAMAGED_LENGTH));
  return cure.WriteBack(saved);
}

// This virus and those of the next two routines may have hidden the partition table, so it is not compared.
bool RestoreXoredCopy(const BootCure& cure) {
  constexpr uint8_t KEY = 0x2E;
  Sector infected{};
  Sector saved{};
  if (!ReadFirstAndSaved(cure, {ByteAt(117), Fixed(0), ByteAt(114)}, infected, saved)) return false;
  for (uint8_t& byte : saved) byte ^= KEY;
  return cure.WriteBack(saved);
}

bool RestoreCopyUnderFallingKey(const BootCure& cure) {
  // 2071 is 4 * 512 + 23, in the fifth sector of the body, so reading the copy alone would not
  // bring in the key.
  constexpr size_t KEY_OFFSET = 2071;
  Sector sector{};
  std::array<uint8_t, 6 * SECTOR_SIZE> body{};
  if (!ReadFirstAndSaved(cure, {ByteAt(75), ByteAt(74), ByteAt(76)}, sector, body)) return false;
  // One part of the key falls by one with each byte and wraps: 0x00, 0xFF, 0xFE, and 0x00 again at
  // i = 256. The other part is the same byte throughout.
  for (size_t i = 0; i < SECTOR_SIZE; ++i) sector[i] = body[i] ^ static_cast<uint8_t>(-i) ^ body[KEY_OFFSET];
  return cure.WriteBack(sector);
}

bool RestoreCopyAfterRootDirectory(const BootCure& cure) {
  Sector sector{};
  if (!cure.Read(FIRST_SECTOR, sector)) return false;
  const std::optional<SectorAddress> address = SavedBootSectorAddress(cure, sector);
  return address && cure.Read(*address, sector) && cure.WriteBack(sector);
}

bool RestoreInvertedCopy(const BootCure& cure) {
  Sector saved{};
  if (!cure.Read(OnFirstTrack(2), saved)) return false;
  for (uint8_t& byte : saved) byte = ~byte;
  // Compared after the inversion, since the table in its stored form would not match the one on
  // the disk.
  return WriteBackWithSameTable(cure, saved);
}

bool RestoreCopyFromSector8(const BootCure& cure) {
  if (cure.IsDiskette()) return RestoreCopyOnFirstCylinder(cure, 3);
  Sector saved{};
  return cure.Read(OnFirstTrack(8), saved) && WriteBackWithSameTable(cure, saved);
}

bool RestoreCopyOnFirstCylinder(const BootCure& cure, size_t sectorOffset) {
  Sector infected{};
  Sector saved{};
  const SavedAddress where = {Fixed(cure.IsDiskette() ? 1 : 0), Fixed(0), ByteAt(sectorOffset)};
  if (!ReadFirstAndSaved(cure, where, infected, saved)) return false;
  const ByteView table = ByteView(saved).Sub(PARTITION_TABLE_OFFSET, PARTITION_TABLE_AND_MARK_SIZE);
  return (cure.IsDiskette() || ByteView(cure.bootSectorBuffer).Matches(PARTITION_TABLE_OFFSET, table)) &&
         cure.WriteBack(saved);
}

bool RestoreJumpAndLoader(const BootCure& cure) {
  Sector sector{};
  Sector body{};
  if (!ReadFirstAndSaved(cure, {ByteAt(82), ByteAt(79), ByteAt(78)}, sector, body)) return false;
  ByteSpan(sector).Put(0, ByteView(body).Sub(6, 2));
  // Bytes 54 to 91 come back from 8 to 45 of the body. What lies behind them, such as a hard
  // disk's partition table, is written as it was read.
  ByteSpan(sector).Put(54, ByteView(body).Sub(8, 38));
  return cure.WriteBack(sector);
}

bool RestoreBytesUnderRotatingKey(const BootCure& cure) {
  constexpr SavedAddress ON_DISKETTE = {ByteAt(93), ByteAt(90), ByteAt(89)};
  constexpr SavedAddress ON_HARD_DISK = {ByteAt(31), ByteAt(28), ByteAt(27)};
  constexpr size_t KEY_OFFSET = 70;
  constexpr size_t SAVED_LENGTH = 41;

  Sector sector{};
  Sector body{};
  cure.ResetDrive();
  if (!ReadFirstAndSaved(cure, cure.IsDiskette() ? ON_DISKETTE : ON_HARD_DISK, sector, body)) return false;
  if (cure.IsDiskette()) {
    // The virus took a track off the volume to hide in.
    const ByteSpan fields(sector);
    // A 1.44 MB volume cut to 2862 sectors gets its 18 back, 2880 in all.
    fields.SetU16(parameter_block::TOTAL_SECTORS,
                  fields.U16(parameter_block::TOTAL_SECTORS) + CountSectorsPerTrack(cure));
  }
  // On a diskette the bytes ahead of the code hold the parameter block, which must stay.
  const size_t start = cure.IsDiskette() ? BOOT_CODE_OFFSET : 0;
  for (size_t i = 0; i < SAVED_LENGTH; ++i) {
    // The key is turned one bit further for each byte: 0x81 is followed by 0x03 and 0x06.
    sector[start + i] = body[KEY_OFFSET + 1 + i] ^ RotateByteLeft(body[KEY_OFFSET], i);
  }
  return cure.WriteBack(sector);
}

bool RestoreLeadingCode(const BootCure& cure) {
  constexpr size_t SAVED_LENGTH = 77;
  Sector sector{};
  Sector saved{};
  if (!ReadFirstAndSaved(cure, {ByteAt(43), Fixed(0), ByteAt(39)}, sector, saved)) return false;
  // In a volume's boot sector these 77 bytes take in the parameter block and the first 15 bytes of
  // code behind it.
  ByteSpan(sector).Put(0, ByteView(saved).Sub(0, SAVED_LENGTH));
  return cure.WriteBack(sector);
}

}  // namespace kavalon
