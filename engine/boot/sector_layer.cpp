/*
 * Passes sector transfers to the host and turns its status codes into error texts. BIOS transfers
 * go through TryTwice, which CallBiosDiskWithRetry repeats with a drive reset in between. Absolute
 * transfers address a volume by sector number and choose between two call forms in
 * TransferInEitherForm. They also switch the guard around the transfer, and writes hold a volume
 * lock if locking is enabled.
 */
#include "engine/boot/sector_layer.h"

#include "engine/boot/disk_errors.h"

namespace kavalon {
namespace {

constexpr int ATTEMPTS = 2;
constexpr int BIOS_DISK_INTERRUPT = 0x13;
constexpr int ABSOLUTE_WRITE_INTERRUPT = 0x26;

// A lock that is refused is no reason not to write.
class VolumeLock {
 public:
  VolumeLock(DiskOperations& disks, int biosDrive, bool wanted)
      : disks_(disks), biosDrive_(biosDrive), wanted_(wanted) {
    // The destructor unlocks under the same condition, so the lock ends on every way out of the
    // scope.
    if (wanted_) disks_.LockVolume(biosDrive_);
  }
  ~VolumeLock() {
    if (wanted_) disks_.UnlockVolume(biosDrive_);
  }
  VolumeLock(const VolumeLock&) = delete;
  VolumeLock& operator=(const VolumeLock&) = delete;

 private:
  DiskOperations& disks_;
  int biosDrive_;
  bool wanted_;
};

bool KeepStatus(DiskStatus status, std::string& errorText) {
  errorText = BiosDiskErrorText(status);
  return status == DISK_OK;
}

// The plain form has 16 bits for the sector's number, and a large partition refuses it for any sector.
template <typename Transfer>
bool TransferInEitherForm(uint32_t firstSector, std::string& errorText, Transfer transfer) {
  // Sector 70,000 does not fit in 16 bits and goes straight to the large form. Below that the
  // plain form is tried first, and if it fails its code is dropped: the result and the text come
  // from the large form.
  const bool done = firstSector <= UINT16_MAX && transfer(AbsoluteForm::PLAIN) == 0;
  const uint16_t errorCode = done ? 0 : transfer(AbsoluteForm::LARGE_PARTITION);
  errorText = AbsDiskErrorText(errorCode);
  return errorCode == 0;
}

}  // namespace

DiskStatus SectorLayer::TryTwice(DiskCommand command, int biosDrive, SectorAddress address, int count,
                                 ByteSpan buffer) const {
  // One lock spans both tries. Reads and resets take none.
  const VolumeLock lock(disks_, biosDrive, volumeLockingEnabled_ && command == DiskCommand::WRITE);
  if (disks_.HostBiosDisk(command, biosDrive, address, count, buffer) == DISK_OK) return DISK_OK;
  return disks_.HostBiosDisk(command, biosDrive, address, count, buffer);
}

bool SectorLayer::CallBiosDiskWithRetry(DiskCommand command, int biosDrive, SectorAddress address, int count,
                                        ByteSpan buffer, std::string& errorText) const {
  DiskStatus status = DISK_OK;
  // A drive that keeps failing gets four commands and two resets, the second reset after the last
  // attempt. The status reported is that of the last command.
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    status = TryTwice(command, biosDrive, address, count, buffer);
    if (status == DISK_OK) break;
    disks_.HostResetDisk(biosDrive, address, count, buffer);
  }
  return KeepStatus(status, errorText);
}

bool SectorLayer::AbsReadSectors(int dosDrive, uint32_t firstSector, ByteSpan buffer,
                                 std::string& errorText) const {
  ToggleGuard();
  const bool done = TransferInEitherForm(firstSector, errorText, [&](AbsoluteForm form) {
    return disks_.HostAbsoluteRead(dosDrive, form, firstSector, buffer);
  });
  // Every drive, not only the diskettes: a hard disk's state left flipped would stay so after the scan.
  guard_.CallGuardToggle(BIOS_DISK_INTERRUPT);
  return done;
}

bool SectorLayer::AbsWriteSectors(int dosDrive, uint32_t firstSector, ByteView bytes,
                                  std::string& errorText) const {
  // A toggle flips the state, so this call and the one after the transfer have to stay a pair. No
  // return may come between them, even when the transfer fails.
  ToggleGuard();
  const bool done = TransferInEitherForm(firstSector, errorText, [&](AbsoluteForm form) {
    // Taken anew for each form, and released before the other form is tried. The lock wants the
    // BIOS number of the drive, the write its DOS number.
    const VolumeLock lock(disks_, BiosDriveOf(dosDrive), volumeLockingEnabled_);
    return disks_.HostAbsoluteWrite(dosDrive, form, firstSector, bytes);
  });
  ToggleGuard();
  return done;
}

bool SectorLayer::ResetDiskDrive(int biosDrive, std::string& errorText) const {
  // A reset moves no data, hence the empty address, count and buffer. It has only the two tries,
  // without the longer retry loop.
  return KeepStatus(TryTwice(DiskCommand::RESET, biosDrive, {}, 0, {}), errorText);
}

bool SectorLayer::ResetDiskController(int biosDrive, std::string& errorText) const {
  return KeepStatus(TryTwice(DiskCommand::ALTERNATE_RESET, biosDrive, {}, 0, {}), errorText);
}

void SectorLayer::ToggleGuard() const {
  guard_.CallGuardToggle(ABSOLUTE_WRITE_INTERRUPT);
  guard_.CallGuardToggle(BIOS_DISK_INTERRUPT);
}

}  // namespace kavalon
