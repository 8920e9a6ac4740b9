// The engine's disk operations over the BIOS.
#pragma once

#include "engine/host.h"
#include "platform/bios/bios.h"
#include "platform/dos/dos.h"

namespace kavalon {

class BiosDiskOperations : public DiskOperations {
 public:
  BiosDiskOperations(Bios& bios, Dos& dos) : bios_(bios), dos_(dos) {}

  DiskStatus HostBiosDisk(DiskCommand command, int biosDrive, SectorAddress address, int count,
                          ByteSpan buffer) override;
  std::optional<DiskGeometry> HostGetDriveParameters(int biosDrive) override;
  uint16_t HostAbsoluteRead(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteSpan buffer) override;
  uint16_t HostAbsoluteWrite(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteView bytes) override;
  bool LockVolume(int biosDrive) override;
  bool UnlockVolume(int biosDrive) override;
  // Writes a sector back as it was read. A diskette that cannot be read is not writable.
  bool TestDiskWritable(int dosDrive) override;
  bool IsDriveRemote(int dosDrive) override;

 private:
  // Makes DOS notice a changed diskette.
  void TouchFloppy(int dosDrive);

  Bios& bios_;
  Dos& dos_;
};

}  // namespace kavalon
