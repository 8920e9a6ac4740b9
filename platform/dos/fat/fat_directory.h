// A directory of an image, for one turn.
#pragma once

#include "platform/dos/fat/fat_file_system.h"
#include "platform/dos/volume.h"

namespace kavalon {

class FatDirectory : public Directory {
 public:
  // One that cannot be read can still be entered, so that a walk learns of it and does not pass it over. It
  // gives the error wherever an entry is needed.
  FatDirectory(FatFileSystem& fileSystem, Result<FatListing*> listing)
      : fileSystem_(fileSystem), listing_(listing) {}

  Result<std::vector<Entry>> List() override;
  Result<Entry> Lookup(std::string_view name, NameStyle style) override;
  Result<DirectoryPointer> Enter(const Entry& entry) override;

  Result<FileStatus> Status(const Entry& entry) override;
  DosError SetAttributes(const Entry& entry, FileAttributes attributes) override;
  Result<EntryIdentity> Identity(const Entry& entry) override;

  Result<OpenedFile> Open(const Entry& entry, FileAccess access) override;
  Result<OpenedFile> Create(const Entry& newEntry) override;
  DosError MakeDirectory(const Entry& newEntry) override;
  DosError Remove(const Entry& entry) override;
  DosError Move(const Entry& entry, Directory& target, const Entry& newEntry) override;
  DosError Commit() override { return fileSystem_.Store().image.Flush(); }

 private:
  FatListing& Listing() const { return **listing_; }
  DosError MoveSlot(const Entry& entry, FatListing& target, const Entry& newEntry);

  FatFileSystem& fileSystem_;
  Result<FatListing*> listing_;
};

}  // namespace kavalon
