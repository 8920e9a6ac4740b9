/*
 * Gives the cure routines their access to the disk, by BIOS address or by DOS logical sector, and
 * guards what may become its first sector. Errors travel through the engine's cureErrorText, while
 * the methods themselves answer only true or false.
 */
#include "engine/boot/boot_cure.h"

namespace kavalon {
namespace {

bool Transfer(const BootCure& cure, DiskCommand command, SectorAddress address, ByteSpan sectors) {
  return cure.Sectors().CallBiosDiskWithRetry(command, cure.BiosDrive(), address,
                                              static_cast<int>(sectors.size() / SECTOR_SIZE), sectors,
                                              cure.engine.scan.cureErrorText);
}

// A diskette's image can be given a hard disk's letter. Its first sector is then its only boot sector, and a
// master boot record in that place would put every file out of reach.
bool WouldLoseVolume(const Sector& infected, const Sector& replacement) {
  // All three must hold: a replacement without a parameter block is still accepted if it has
  // partitions.
  return HasParameterBlock(infected) && !HasParameterBlock(replacement) && PartitionsOf(replacement).empty();
}

}  // namespace

bool BootCure::Read(SectorAddress address, ByteSpan sectors) const {
  return Transfer(*this, DiskCommand::READ, address, sectors);
}

bool BootCure::Write(SectorAddress address, ByteSpan sectors) const {
  return Transfer(*this, DiskCommand::WRITE, address, sectors);
}

bool BootCure::Verify(SectorAddress address) const {
  return Sectors().CallBiosDiskWithRetry(DiskCommand::VERIFY, BiosDrive(), address, 1, {},
                                         engine.scan.cureErrorText);
}

bool BootCure::ReadLogical(uint32_t logicalSector, Sector& sector) const {
  return Sectors().AbsReadSectors(drive, logicalSector, sector, engine.scan.cureErrorText);
}

void BootCure::ResetDrive() const { Sectors().ResetDiskDrive(BiosDrive(), engine.scan.cureErrorText); }

bool BootCure::WriteBack(Sector sector) const {
  // The bootSectorBuffer must still hold the infected sector here, because the replacement is
  // judged against it. A diskette skips both checks.
  if (!IsDiskette() && (!EndsInBootMark(sector) || WouldLoseVolume(bootSectorBuffer, sector))) {
    return Fail(INVALID_PARTITION_TABLE_TEXT);
  }
  return Write(FIRST_SECTOR, sector);
}

bool BootCure::WriteBackLogical(const Sector& sector) const {
  // This path checks the mark alone and does not compare the sector with the infected one.
  if (!IsDiskette() && !EndsInBootMark(sector)) return Fail(INVALID_DISK_FORMAT_TEXT);
  return Sectors().AbsWriteSectors(drive, 0, sector, engine.scan.cureErrorText);
}

bool BootCure::IsPartitionTableUnchanged(const Sector& sector) const {
  Sector current{};
  // The master boot record is read afresh, and a failed read counts as a changed table. Only the
  // table's bytes are compared, so differing boot code does not matter.
  return Read(FIRST_SECTOR, current) &&
         ByteView(current).Matches(PARTITION_TABLE_OFFSET,
                                   ByteView(sector).Sub(PARTITION_TABLE_OFFSET, PARTITION_TABLE_SIZE));
}

bool BootCure::Fail(std::string_view errorText) const {
  // The engine is held by reference, so a const method can still set its error text.
  engine.scan.cureErrorText = errorText;
  return false;
}

}  // namespace kavalon
