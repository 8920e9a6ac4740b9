/*
 * Turns directory requests into changes of a cached listing's slots and of the allocation table.
 * An Entry leads to its slot by its place, an index into this directory's listing, so it must come
 * from this directory and still be current. Chains are linked before their entry appears and
 * released after it has gone, so that an entry does not point at free clusters. Making, moving or
 * removing a directory also drops what the file system remembers of it.
 */
#include "platform/dos/fat/fat_directory.h"

#include "platform/dos/fat/fat_file.h"

namespace kavalon {
namespace {

constexpr size_t PARENT_PLACE = 1;

// The slot comes by value with the new directory's own first cluster, so "." points at the
// directory itself. The same copy is then aimed at the parent for "..".
Bytes EmptyDirectory(FatSlot slot, Cluster parent, size_t length) {
  Bytes bytes(length);
  slot.SetName(".");
  ByteSpan(bytes).Put(0, slot.View());
  slot.SetName("..");
  slot.SetFirstCluster(parent);
  ByteSpan(bytes).Put(PARENT_PLACE * SLOT_LENGTH, slot.View());
  return bytes;
}

// A directory whose second slot is not ".." is left as it is, and that counts as success.
DosError SetParent(FatListing& directory, Cluster parent) {
  FatSlot slot = directory.SlotAt(PARENT_PLACE);
  if (slot.Name() != "..") return DosError::NONE;
  slot.SetFirstCluster(parent);
  return directory.Update(PARENT_PLACE, slot);
}

}  // namespace

Result<std::vector<Entry>> FatDirectory::List() {
  if (!listing_) return listing_.Error();
  return Listing().Names().Entries();
}

Result<Entry> FatDirectory::Lookup(std::string_view name, NameStyle style) {
  if (!listing_) return listing_.Error();
  const Entry* entry = Listing().Names().Find(name, style);
  if (!entry) return DosError::FILE_NOT_FOUND;
  return *entry;
}

Result<DirectoryPointer> FatDirectory::Enter(const Entry& entry) {
  return std::make_shared<FatDirectory>(fileSystem_, fileSystem_.Enter(Listing(), entry.place));
}

Result<FileStatus> FatDirectory::Status(const Entry& entry) {
  const FatSlot slot = Listing().SlotAt(entry.place);
  const FileAttributes attributes = slot.Attributes() & (CHANGEABLE_ATTRIBUTES | ATTRIBUTE_DIRECTORY);
  return FileStatus{
      .attributes = attributes, .size = entry.isDirectory ? 0 : slot.Size(), .time = slot.Time()};
}

DosError FatDirectory::SetAttributes(const Entry& entry, FileAttributes attributes) {
  FatSlot slot = Listing().SlotAt(entry.place);
  slot.SetAttributes((slot.Attributes() & ~CHANGEABLE_ATTRIBUTES) | attributes);
  return Listing().Update(entry.place, slot);
}

// The upper half is the directory's first cluster, the lower the place: place 3 in the directory
// at cluster 5 gives 0x500000003. One is added because the root directory's place 0 would
// otherwise give 0, which is kept for the root itself.
Result<EntryIdentity> FatDirectory::Identity(const Entry& entry) {
  // Place 0 of the image is its root.
  const uint64_t slot = uint64_t{Listing().FirstCluster()} << 32 | entry.place;
  const DiskImage& image = fileSystem_.Store().image;
  return EntryIdentity{image.HostFile(), slot + 1, image.HostBirth()};
}

Result<OpenedFile> FatDirectory::Open(const Entry& entry, FileAccess access) {
  const FatSlot slot = Listing().SlotAt(entry.place);
  if (access == FileAccess::READ_WRITE && (slot.Attributes() & ATTRIBUTE_READ_ONLY))
    return DosError::ACCESS_DENIED;
  return OpenedFile{.file = std::make_unique<FatFile>(fileSystem_, Listing(), entry.place),
                    .size = slot.Size()};
}

Result<OpenedFile> FatDirectory::Create(const Entry& newEntry) {
  FatSlot slot;
  slot.Touch(ATTRIBUTE_ARCHIVE);
  const Result<uint32_t> place = Listing().Insert(newEntry, slot);
  if (!place) return place.Error();
  // Open looks at nothing but the place, so the rest of the Entry can stay empty.
  return Open({.place = *place}, FileAccess::READ_WRITE);
}

DosError FatDirectory::MakeDirectory(const Entry& newEntry) {
  FatStore& store = fileSystem_.Store();
  const Result<Clusters> clusters = store.table.FindFree(1);
  if (!clusters) return clusters.Error();
  FatSlot slot;
  slot.Touch(ATTRIBUTE_DIRECTORY);
  slot.SetFirstCluster(clusters->front());
  // A listing or entrance still remembered under this cluster number would be taken for the new
  // directory's, and Enter would refuse its entry.
  fileSystem_.Forget(slot.FirstCluster());

  const Bytes contents = EmptyDirectory(slot, Listing().FirstCluster(), store.layout.clusterLength);
  if (const DosError error = store.Write(*clusters, 0, contents); Failed(error)) return error;
  // The cluster must be linked before Insert runs, because Insert may grow this directory and look
  // for a free cluster itself.
  if (const DosError error = store.table.Append(NO_CLUSTER, *clusters); Failed(error)) return error;
  const DosError error = Listing().Insert(newEntry, slot).Error();
  if (Failed(error)) store.table.Release(NO_CLUSTER, *clusters);
  return error;
}

DosError FatDirectory::Remove(const Entry& entry) {
  FatTable& table = fileSystem_.Store().table;
  const Cluster first = Listing().SlotAt(entry.place).FirstCluster();
  // The clusters of a damaged chain may be another file's.
  const Chain chain = table.Follow(first);
  if (!chain.isSound || fileSystem_.SharesClusters(chain.clusters, entry.isDirectory))
    return DosError::INVALID_DATA;
  // The check for entries comes before Forget, which destroys the listing that inside points to.
  if (entry.isDirectory) {
    const Result<FatListing*> inside = fileSystem_.Enter(Listing(), entry.place);
    if (!inside) return inside.Error();
    if (!(*inside)->Names().Entries().empty()) return DosError::DIRECTORY_NOT_EMPTY;
    fileSystem_.Forget(first);
  }
  // If the slot cannot be erased, the chain stays linked and the entry remains usable.
  const DosError error = Listing().Erase(entry.place);
  return Failed(error) ? error : table.Release(NO_CLUSTER, chain.clusters);
}

DosError FatDirectory::Move(const Entry& entry, Directory& target, const Entry& newEntry) {
  FatListing& destination = static_cast<FatDirectory&>(target).Listing();
  if (!entry.isDirectory) return MoveSlot(entry, destination, newEntry);

  // The directory is entered while its entry is still at the old place. Enter compares parent and
  // place with the remembered entrance, so it would refuse the new place until Forget has run.
  const Result<FatListing*> inside = fileSystem_.Enter(Listing(), entry.place);
  if (!inside) return inside.Error();
  if (const DosError error = MoveSlot(entry, destination, newEntry); Failed(error)) return error;
  const DosError error = SetParent(**inside, destination.FirstCluster());
  fileSystem_.Forget((*inside)->FirstCluster());
  return error;
}

// The new entry is there before the old one goes.
DosError FatDirectory::MoveSlot(const Entry& entry, FatListing& target, const Entry& newEntry) {
  const FatSlot slot = Listing().SlotAt(entry.place);
  // One directory has one listing, so equal addresses mean a rename within it. Insert then leaves
  // the old entry out of its search for clashes and may reuse its slots.
  if (&target == &Listing()) return target.Insert(newEntry, slot, entry.place).Error();
  const Result<uint32_t> place = target.Insert(newEntry, slot);
  if (!place) return place.Error();
  const DosError error = Listing().Erase(entry.place);
  // Takes the new entry back, as two entries would otherwise begin at the same cluster.
  if (Failed(error)) target.Erase(*place);
  return error;
}

}  // namespace kavalon
