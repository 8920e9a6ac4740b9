// An open file of a folder drive.
#pragma once

#include "platform/dos/folder/host_details.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/volume.h"
#include "platform/posix/descriptor.h"

namespace kavalon {

class FolderFile : public VolumeFile {
 public:
  FolderFile(Descriptor descriptor, HostDetails& details)
      : descriptor_(std::move(descriptor)), details_(details) {}

  Result<int64_t> Size() override;
  Result<size_t> ReadAt(int64_t position, ByteSpan buffer) override;
  DosError WriteAt(int64_t position, ByteView bytes) override;
  DosError Resize(int64_t size) override;
  DosError ReadPastEnd(ByteSpan /*buffer*/) override { return DosError::ACCESS_DENIED; }
  Result<DosTimestamp> Time() override;
  DosError SetTime(DosTimestamp time) override;
  // With its time and attributes, which a cure sets again at its end.
  DosError Flush() override { return OutcomeOfChange(fsync(descriptor_.Get())); }
  // A lock on the host file that every program of the package takes, also through the monitor's mount,
  // which passes it on to the file beneath.
  bool HoldAgainstOtherChanges(bool mayWait) override;
  std::optional<FileIdentity> HostFile() const override;
  int64_t HostBirth() const override { return BirthOf(descriptor_.Get(), ""); }
  // Through this descriptor, which another program's rename does not move.
  Result<std::unique_ptr<VolumeFile>> Reopen(FileAccess access) override;

 private:
  Result<struct stat> HostStatus() const;

  Descriptor descriptor_;
  HostDetails& details_;
  // The moment behind the first time that was asked for, which is the one that a cure puts back.
  std::optional<timespec> savedMoment_;
};

}  // namespace kavalon
