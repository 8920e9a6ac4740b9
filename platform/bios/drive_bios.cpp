/*
 * Serves BIOS and DOS disk requests by reducing both to runs of numbered sectors on a drive's
 * SectorDisk. BIOS calls give an address that SectorNumber converts with the disk's geometry,
 * while absolute calls give a sector within the volume, to which TransferAbsolute adds the
 * volume's start. Writes of both kinds go through the free function WriteSectors, which keeps the
 * drive's writeCount.
 */
#include "platform/bios/drive_bios.h"

#include "platform/bios/disk_layout.h"

namespace kavalon {
namespace {

constexpr int MAX_SECTORS_PER_COMMAND = 255;
// As many sectors as a 16-bit number can tell apart, 0 to FFFFh. A larger volume is refused in the
// plain form, even for its low sectors.
constexpr int64_t MAX_PLAIN_SECTORS = 0x10000;

// A DiskStatus in the high byte, DOS's number of the critical error in the low one.
constexpr uint16_t ABSOLUTE_WRITE_PROTECTED = 0x0300;
constexpr uint16_t ABSOLUTE_NOT_READY = 0x8002;
constexpr uint16_t ABSOLUTE_BAD_REQUEST = 0x0105;
constexpr uint16_t ABSOLUTE_UNKNOWN_MEDIA = 0x0207;
constexpr uint16_t ABSOLUTE_SECTOR_NOT_FOUND = 0x0408;
constexpr uint16_t ABSOLUTE_GENERAL_FAILURE = 0x200C;

uint16_t AbsoluteCodeOf(DiskStatus status) {
  switch (status) {
    case DISK_OK: return 0;
    case DISK_WRITE_PROTECTED: return ABSOLUTE_WRITE_PROTECTED;
    case DISK_SECTOR_NOT_FOUND: return ABSOLUTE_SECTOR_NOT_FOUND;
    default: return ABSOLUTE_GENERAL_FAILURE;
  }
}

DiskStatus WriteSectors(Drive& drive, int64_t first, ByteView bytes) {
  const DiskStatus status = drive.disk->WriteSectors(first, bytes);
  // Counts attempts, including those that fail.
  ++drive.writeCount;
  return status;
}

DiskStatus Transfer(Drive& drive, DiskCommand command, int64_t first, size_t length, ByteSpan buffer) {
  // Must precede the buffer check: a verify reads into memory of its own, so the caller's buffer
  // may be empty.
  if (command == DiskCommand::VERIFY) {
    Bytes unseen(length);
    return drive.disk->ReadSectors(first, unseen);
  }
  if (buffer.size() < length) return DISK_BAD_COMMAND;
  if (command == DiskCommand::READ) return drive.disk->ReadSectors(first, buffer.Sub(0, length));
  return command == DiskCommand::WRITE ? WriteSectors(drive, first, buffer.Sub(0, length)) : DISK_BAD_COMMAND;
}

// The transfer takes the number that the first sector has on the whole disk.
template <typename Operation>
uint16_t TransferAbsolute(Drive* drive, AbsoluteForm form, uint32_t firstSector, size_t length,
                          const Operation& transfer) {
  // The callers pass on what Find gave them, null included. Their lambdas use the drive without a
  // test, which holds because transfer runs only after this line.
  if (!drive) return ABSOLUTE_NOT_READY;
  if (length == 0 || length % SECTOR_SIZE != 0) return ABSOLUTE_BAD_REQUEST;
  const std::optional<VolumeExtent> extent = drive->disk->Extent();
  if (!extent || (form == AbsoluteForm::PLAIN && extent->sectorCount > MAX_PLAIN_SECTORS))
    return ABSOLUTE_UNKNOWN_MEDIA;
  // The sum is made in 64 bits, so a first sector near the 32-bit limit cannot wrap round and
  // pass. On a volume of 1,000 sectors, two from 998 fit and three do not.
  if (firstSector + static_cast<int64_t>(length / SECTOR_SIZE) > extent->sectorCount)
    return ABSOLUTE_SECTOR_NOT_FOUND;
  return AbsoluteCodeOf(transfer(extent->firstSector + firstSector));
}

}  // namespace

DiskStatus DriveBios::Disk(DiskCommand command, int biosDrive, SectorAddress address, int count,
                           ByteSpan buffer) {
  Drive* drive = DriveOfBiosNumber(biosDrive);
  if (!drive) return DISK_NO_RESPONSE;
  // A reset needs only an existing drive; it succeeds before count and address are looked at.
  if (command == DiskCommand::RESET || command == DiskCommand::ALTERNATE_RESET) return DISK_OK;
  if (count < 1 || count > MAX_SECTORS_PER_COMMAND) return DISK_BAD_COMMAND;
  const std::optional<int64_t> first = SectorNumber(drive->disk->Geometry(), address);
  return first ? Transfer(*drive, command, *first, count * SECTOR_SIZE, buffer) : DISK_SECTOR_NOT_FOUND;
}

std::optional<DiskGeometry> DriveBios::DriveParameters(int biosDrive) {
  Drive* drive = DriveOfBiosNumber(biosDrive);
  if (!drive) return std::nullopt;
  DiskGeometry geometry = drive->disk->Geometry();
  Sector first{};
  // Only the reported geometry shrinks, say from 100 cylinders to 99; Disk still converts
  // addresses with the full one. If sector 0 cannot be read, the count stays as it is.
  if (biosDrive >= FIRST_HARD_DISK && drive->disk->ReadSectors(0, first) == DISK_OK &&
      HasReservedCylinder(geometry, first)) {
    --geometry.cylinders;
  }
  return geometry;
}

uint16_t DriveBios::AbsoluteRead(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteSpan buffer) {
  Drive* drive = drives_.Find(dosDrive);
  return TransferAbsolute(drive, form, firstSector, buffer.size(),
                          [&](int64_t first) { return drive->disk->ReadSectors(first, buffer); });
}

uint16_t DriveBios::AbsoluteWrite(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteView bytes) {
  Drive* drive = drives_.Find(dosDrive);
  return TransferAbsolute(drive, form, firstSector, bytes.size(),
                          [&](int64_t first) { return WriteSectors(*drive, first, bytes); });
}

bool DriveBios::LockVolume(int biosDrive) {
  Drive* drive = DriveOfBiosNumber(biosDrive);
  return drive && drive->disk->Lock();
}

bool DriveBios::UnlockVolume(int biosDrive) {
  Drive* drive = DriveOfBiosNumber(biosDrive);
  return drive && drive->disk->Unlock();
}

Drive* DriveBios::DriveOfBiosNumber(int biosDrive) {
  const int drive = DosDriveOf(biosDrive);
  // A BIOS number must survive the conversion to a DOS drive and back. One that comes back
  // different has no drive, and without this test would reach another drive's disk.
  return BiosDriveOf(drive) == biosDrive ? drives_.Find(drive) : nullptr;
}

}  // namespace kavalon
