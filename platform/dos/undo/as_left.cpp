#include "platform/dos/undo/as_left.h"

#include <algorithm>
#include <set>

#include "platform/dos/program/path_lookup.h"
#include "platform/dos/undo/put_back.h"

namespace kavalon {
namespace {

// The bytes of the file from the offset, as far as the count and the file go.
ByteView Region(const Bytes& file, int64_t offset, size_t count) {
  return ByteView(file).Sub(static_cast<size_t>(std::min<int64_t>(offset, std::ssize(file))), count);
}

// The bytes of the file from the offset for the count, those past its end read as zeros, as a hole does.
Bytes ZeroExtended(const Bytes& file, int64_t offset, int64_t count) {
  Bytes bytes(static_cast<size_t>(std::max<int64_t>(count, 0)));
  const ByteView there = Region(file, offset, bytes.size());
  std::copy(there.begin(), there.end(), bytes.begin());
  return bytes;
}

// What the entry puts back, done to the bytes of the file.
void PutBackInto(Bytes& file, const UndoEntry& entry) {
  file.resize(static_cast<size_t>(entry.length));
  if (!entry.bytes.empty()) std::copy(entry.bytes.begin(), entry.bytes.end(), file.begin() + entry.offset);
}

bool Grows(const UndoEntry* entry) { return entry->newLength > entry->length; }

// Of a write or cut that made the file longer, the entry of one place, which holds what the entry kept,
// what the change wrote, or, past the old end, zeros where the page never reached the disk or nothing where
// the file's new length did not. Such a place is put back: one past the old end by cutting the file there,
// so that the places of the same write before it are still held against what is there.
bool IsGrowthAsLeft(Bytes& file, const Bytes& first, const UndoEntry& entry) {
  if (std::ssize(file) > entry.newLength) return false;
  if (!entry.bytes.empty()) {
    const Bytes region = ZeroExtended(file, entry.offset, entry.writtenLength);
    const bool isAsLeft = region == entry.bytes ||
                          region == ZeroExtended(first, entry.offset, entry.writtenLength) ||
                          SumOfWritten(region) == *entry.written;
    if (isAsLeft) PutBackInto(file, entry);
    return isAsLeft;
  }
  // A longer length alone leaves zeros as far as it goes.
  const int64_t count = entry.writtenLength > 0
                            ? entry.writtenLength
                            : std::min<int64_t>(std::ssize(file), entry.newLength) - entry.offset;
  const Bytes region = ZeroExtended(file, entry.offset, count);
  const bool isAsLeft = std::all_of(region.begin(), region.end(), [](uint8_t byte) { return byte == 0; }) ||
                        (entry.writtenLength > 0 && SumOfWritten(region) == *entry.written);
  if (isAsLeft)
    file.resize(
        static_cast<size_t>(std::max(entry.length, std::min<int64_t>(std::ssize(file), entry.offset))));
  return isAsLeft;
}

// The entries for one file, latest first, against its bytes now. A place may hold what the entry kept, or
// what the change wrote, which is then put back before the entries before it are held against the file.
// A power cut may also have lost all that the change wrote there: the place then holds what it held before
// the first entry. After a write that made the file longer, the file may have kept a shorter length than a
// later entry found, and what it lacks reads as zeros.
bool BytesAsLeft(Bytes file, std::span<const UndoEntry* const> entries) {
  Bytes first = file;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) PutBackInto(first, **entry);
  const auto firstGrowth = std::find_if(entries.begin(), entries.end(), Grows);
  for (auto at = entries.rbegin(); at != entries.rend(); ++at) {
    const UndoEntry& entry = **at;
    if (!entry.written) continue;  // a record of an older kind keeps no sums
    // One place of a write that made the file longer. A record of an older kind kept such a write, with the
    // bytes before the old end, as one entry: that is held whole below, as all or nothing of the write.
    if (Grows(&entry) && (entry.bytes.empty() || std::ssize(entry.bytes) == entry.writtenLength)) {
      if (!IsGrowthAsLeft(file, first, entry)) return false;
      continue;
    }
    if (std::ssize(file) < std::min(entry.length, entry.newLength) && firstGrowth < at.base() - 1)
      file.resize(static_cast<size_t>(entry.length));
    const ByteView region = Region(file, entry.offset, entry.bytes.size());
    const bool isKept = std::ssize(file) == entry.length && region == ByteView(entry.bytes);
    const bool isAsFirst =
        file.size() == first.size() && region == Region(first, entry.offset, entry.bytes.size());
    if (isKept || isAsFirst) continue;
    const bool isWritten =
        std::ssize(file) == entry.newLength && entry.offset + entry.writtenLength <= std::ssize(file) &&
        SumOfWritten(Region(file, entry.offset, static_cast<size_t>(entry.writtenLength))) == *entry.written;
    if (!isWritten) return false;
    PutBackInto(file, entry);
  }
  return true;
}

Result<Bytes> WholeFile(Directory& directory, const Entry& entry) {
  const Result<OpenedFile> opened = directory.Open(entry, FileAccess::READ);
  if (!opened) return opened.Error();
  const Result<int64_t> size = opened->file->Size();
  if (!size) return size.Error();
  Bytes bytes(static_cast<size_t>(*size));
  const Result<size_t> count = opened->file->ReadAt(0, bytes);
  if (!count) return count.Error();
  if (*count != bytes.size()) return DosError::READ_FAULT;
  return bytes;
}

// Where the file that the change began on is now: under its name, or under one that the change gave it.
Result<std::optional<Place>> WhereNow(Volume& volume, const UndoEntry& begin,
                                      std::span<const UndoEntry> entries) {
  std::vector<std::string> names = {begin.path};
  for (const UndoEntry& entry : entries) {
    if (entry.kind == UndoKind::MOVED && std::find(names.begin(), names.end(), entry.path) != names.end())
      names.push_back(entry.newPath);
  }
  for (const std::string& name : names) {
    Result<Place> place = LocateEntry(volume, PathOf(name), begin.style);
    if (place) return std::optional(std::move(*place));
    if (!IsGone(place.Error())) return place.Error();
  }
  return std::optional<Place>();
}

bool IsPuttingBack(std::span<const UndoEntry> entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const UndoEntry& entry) { return entry.kind == UndoKind::PUTTING_BACK; });
}

// Whether a later entry names the file that a putting back made again under the name, where the change
// deleted the one that it began on.
bool IsMadeAgain(std::span<const UndoEntry> entries, size_t begin) {
  return std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(begin) + 1, entries.end(),
                     [&path = entries[begin].path](const UndoEntry& entry) {
                       return entry.kind == UndoKind::BEGIN && entry.identity && entry.path == path;
                     });
}

bool IsRemoved(std::span<const UndoEntry> entries, const std::string& path) {
  return std::any_of(entries.begin(), entries.end(), [&path](const UndoEntry& entry) {
    return entry.kind == UndoKind::REMOVED && entry.path == path;
  });
}

// Whether the file that the change began on is where it is now. A putting back that makes again a file that
// the change deleted names it in the record before it writes it: one that it made before that is empty.
Result<bool> IsBegunFile(Directory& directory, const Entry& entry, std::span<const UndoEntry> entries,
                         const UndoEntry& begin, bool isPuttingBack) {
  const Result<EntryIdentity> identity = directory.Identity(entry);
  if (!identity) return identity.Error();
  if (HostFileIdentity{identity->hostFile.device, identity->hostFile.inode, identity->hostBirth} ==
      *begin.identity)
    return true;
  if (!isPuttingBack || !IsRemoved(entries, begin.path)) return false;
  const Result<FileStatus> status = directory.Status(entry);
  if (!status) return status.Error();
  return status->size == 0;
}

}  // namespace

Result<bool> SectorsAsLeft(DiskImage& image, std::span<const UndoEntry> entries) {
  if (IsPuttingBack(entries)) return true;
  const HostFileIdentity now{image.HostFile().device, image.HostFile().inode, image.HostBirth()};
  for (const UndoEntry& entry : entries) {
    if (entry.kind == UndoKind::BEGIN && entry.identity && *entry.identity != now) return false;
  }
  // Those before the last that the record calls settled are not put back.
  const auto settled = std::find_if(entries.rbegin(), entries.rend(), [](const UndoEntry& entry) {
    return entry.kind == UndoKind::SECTORS_KEPT;
  });
  const std::span<const UndoEntry> unsettled = entries.subspan(static_cast<size_t>(entries.rend() - settled));
  for (auto kept = unsettled.begin(); kept != unsettled.end(); ++kept) {
    if (kept->kind != UndoKind::SECTORS || !kept->written) continue;
    if (kept->offset + std::ssize(kept->bytes) > image.Size()) return false;
    Bytes bytes(kept->bytes.size());
    if (const DosError error = image.Read(kept->offset, bytes); Failed(error)) return error;
    if (bytes == kept->bytes) continue;
    const uint32_t sum = SumOfWritten(bytes);
    const bool isWritten =
        sum == *kept->written || std::any_of(kept + 1, unsettled.end(), [&](const UndoEntry& later) {
          return later.kind == UndoKind::SECTORS_WRITTEN && later.offset == kept->offset &&
                 later.written == sum;
        });
    if (!isWritten) return false;
  }
  return true;
}

Result<bool> FilesAsLeft(Volume& volume, std::span<const UndoEntry> entries, bool isFolder) {
  const bool isPuttingBack = IsPuttingBack(entries);
  for (size_t at = 0; at < entries.size(); ++at) {
    const UndoEntry& begin = entries[at];
    if (begin.kind != UndoKind::BEGIN || !begin.identity || !isFolder) continue;
    // A file that the change deleted is made again by its putting back, as another host file, which is held
    // against what is there in its place.
    if (isPuttingBack && IsMadeAgain(entries, at)) continue;
    const Result<std::optional<Place>> place = WhereNow(volume, begin, entries);
    if (!place) return place.Error();
    if (!*place) continue;
    const Result<bool> isBegun =
        IsBegunFile(*(*place)->directory, *(*place)->entry, entries, begin, isPuttingBack);
    if (!isBegun || !*isBegun) return isBegun;
  }
  if (isPuttingBack) return true;
  std::set<std::pair<std::string, NameStyle>> paths;
  for (const UndoEntry& entry : entries) {
    if (entry.kind == UndoKind::BYTES) paths.emplace(entry.path, entry.style);
  }
  for (const auto& [path, style] : paths) {
    const Result<Place> place = LocateEntry(volume, PathOf(path), style);
    if (!place) {
      if (IsGone(place.Error())) continue;
      return place.Error();
    }
    const Result<Bytes> bytes = WholeFile(*place->directory, *place->entry);
    if (!bytes) return bytes.Error();
    std::vector<const UndoEntry*> ofFile;
    for (const UndoEntry& entry : entries) {
      if (entry.kind == UndoKind::BYTES && entry.path == path && entry.style == style)
        ofFile.push_back(&entry);
    }
    if (!BytesAsLeft(*bytes, ofFile)) return false;
  }
  return true;
}

}  // namespace kavalon
