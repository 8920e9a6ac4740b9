/*
 * Keeps DOS attributes and times on host files. Read-only is the owner's missing write bit;
 * hidden, system and archive are a hexadecimal number in an extended attribute. WriteAttributes
 * notes the extended attribute that it replaces and NoteTime the exact time, both under the file's
 * identity. When the same bits or the same DOS time are set later, the noted value is written
 * instead of a newly made one.
 */
#include "platform/dos/folder/host_details.h"

#include <fcntl.h>
#include <sys/xattr.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "base/format.h"
#include "platform/dos/host_errors.h"
#include "platform/posix/host_time.h"

namespace kavalon {
namespace {

constexpr const char* ATTRIBUTE_NAME = "user.DOSATTRIB";
constexpr FileAttributes EXTENDED_BITS = ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM | ATTRIBUTE_ARCHIVE;
// File servers keep more behind the number.
constexpr size_t MAX_ATTRIBUTE_LENGTH = 512;
constexpr size_t MAX_NOTES = 16;

// The calls for extended attributes have no form that takes a folder's descriptor.
std::string PathIn(const Descriptor& folder, const std::string& name) {
  return folder.ProcPath() + "/" + name;
}

std::optional<std::string> ReadExtended(const std::string& path) {
  std::array<char, MAX_ATTRIBUTE_LENGTH> text{};
  const ssize_t length = lgetxattr(path.c_str(), ATTRIBUTE_NAME, text.data(), text.size());
  if (length < 0) return std::nullopt;
  // Built by length, as the value need not end in a zero byte and may hold some, which a note must
  // give back unchanged.
  return std::string(text.data(), length);
}

// No text removes the attribute, and ENODATA then only says that there was none.
DosError WriteExtended(const std::string& path, const std::optional<std::string>& text) {
  const int answer = text ? lsetxattr(path.c_str(), ATTRIBUTE_NAME, text->data(), text->size(), 0)
                          : lremovexattr(path.c_str(), ATTRIBUTE_NAME);
  return answer != 0 && (errno == ENOTSUP || errno == ENODATA) ? DosError::NONE : OutcomeOfChange(answer);
}

// strtoul stops at the first character that is no hexadecimal digit, so whatever follows the
// number is ignored. "0x23" gives 0x22, hidden and archive, because read-only is taken from the
// mode alone.
FileAttributes BitsOf(const std::optional<std::string>& text) {
  return text && text->starts_with("0x") ? std::strtoul(text->c_str(), nullptr, 16) & EXTENDED_BITS : 0;
}

// Both modes may carry the file type, which is masked out only for the call. They must agree on
// having it, or the comparison finds a change where there is none.
DosError ChangeMode(const Descriptor& folder, const std::string& name, mode_t from, mode_t to) {
  if (from == to) return DosError::NONE;
  return OutcomeOfChange(fchmodat(folder.Get(), name.c_str(), to & ALLPERMS, AT_SYMLINK_NOFOLLOW));
}

// The newest note is in front, so a search finds the latest that fits, and the oldest falls out at
// the back. One file may have several notes.
template <typename Notes, typename Value>
void AddNote(Notes& notes, const struct stat& status, const Value& value) {
  notes.push_front({FileIdentity::Of(status), value});
  if (notes.size() > MAX_NOTES) notes.pop_back();
}

}  // namespace

DosTimestamp DosTimeOf(const timespec& moment) { return DosTimestamp::From(LocalTimeOf(moment.tv_sec)); }

FileAttributes ReadHostAttributes(const Descriptor& folder, const std::string& name,
                                  const struct stat& status) {
  return BitsOf(ReadExtended(PathIn(folder, name))) | (status.st_mode & S_IWUSR ? 0 : ATTRIBUTE_READ_ONLY) |
         (S_ISDIR(status.st_mode) ? ATTRIBUTE_DIRECTORY : 0);
}

DosError WriteHostPermissions(const Descriptor& folder, const std::string& name, const struct stat& status,
                              const HostPermissions& permissions) {
  // When the host refuses the new owner, the second round keeps the present one and changes just
  // the group. If that fails too, the mode is still set.
  for (const uid_t owner : {permissions.owner, status.st_uid}) {
    if (fchownat(folder.Get(), name.c_str(), owner, permissions.group, AT_SYMLINK_NOFOLLOW) == 0) break;
  }
  // The owner's write bit stays as the file has it, since it stands for read-only: permissions of
  // 0664 on a file of 0444 give 0464.
  return ChangeMode(folder, name, status.st_mode & ALLPERMS,
                    (permissions.mode & ~S_IWUSR) | (status.st_mode & S_IWUSR));
}

DosError HostDetails::WriteAttributes(const Descriptor& folder, const std::string& name,
                                      const struct stat& status, FileAttributes attributes) {
  const mode_t writableMode = status.st_mode | S_IWUSR;
  const mode_t wantedMode = attributes & ATTRIBUTE_READ_ONLY ? status.st_mode & ~S_IWUSR : writableMode;
  const std::string path = PathIn(folder, name);
  const ExtendedAttribute present = ReadExtended(path);
  // With equal bits the extended attribute is not touched, so anything behind its number survives.
  if (BitsOf(present) == (attributes & EXTENDED_BITS))
    return ChangeMode(folder, name, status.st_mode, wantedMode);

  // An extended attribute can only be changed on a file that may be written.
  if (const DosError error = ChangeMode(folder, name, status.st_mode, writableMode); Failed(error))
    return error;
  // On failure the old mode is put back, and the caller gets the error of the write, not that of
  // the repair.
  if (const DosError error = WriteExtended(path, ExtendedAttributeFor(status, attributes)); Failed(error)) {
    ChangeMode(folder, name, writableMode, status.st_mode);
    return error;
  }
  AddNote(attributes_, status, present);
  return ChangeMode(folder, name, writableMode, wantedMode);
}

void HostDetails::NoteTime(const struct stat& status) { AddNote(times_, status, status.st_mtim); }

// DOS times go in steps of two seconds, so many moments share one. A note that shows as the same
// DOS time brings back the exact moment with its nanoseconds; without one they are zero.
timespec HostDetails::MomentFor(const struct stat& status, DosTimestamp time) const {
  for (const Note<timespec>& note : times_) {
    if (note.IsAbout(status) && DosTimeOf(note.value) == time) return note.value;
  }
  return {.tv_sec = MomentOfLocalTime(time.Unpack())};
}

// If a file's attribute was cleared from "0x22" with more behind it, asking for 0x22 again returns
// that whole text. Without a fitting note the number is written afresh, and no bits mean no
// attribute.
HostDetails::ExtendedAttribute HostDetails::ExtendedAttributeFor(const struct stat& status,
                                                                 FileAttributes attributes) const {
  const FileAttributes bits = attributes & EXTENDED_BITS;
  for (const Note<ExtendedAttribute>& note : attributes_) {
    if (note.IsAbout(status) && BitsOf(note.value) == bits) return note.value;
  }
  return bits == 0 ? ExtendedAttribute() : Format("0x%x", bits);
}

}  // namespace kavalon
