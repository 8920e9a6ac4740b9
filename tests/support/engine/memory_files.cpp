/*
 * Keeps a small file system in a map from upper-case path to contents, time and attributes, with a
 * second map for open handles and their positions. Opening, reading, writing, cutting and closing
 * pass through Fails, which logs the call and decides whether this is the one set up to go wrong.
 * Changes can be nested: each begin copies the whole file map, and an undo puts the copy back.
 * Handles are not part of that copy, so positions stay where they are after an undo.
 */
#include "tests/support/engine/memory_files.h"

#include <algorithm>
#include <stdexcept>

#include "base/text.h"

namespace kavalon {

const char* CallName(FileCall call) {
  // In the order of FileCall, whose value is the index.
  constexpr const char* NAMES[] = {"open", "read", "write", "truncate", "close"};
  return NAMES[static_cast<int>(call)];
}

MemoryFiles::File& MemoryFiles::Put(std::string_view path, ByteView bytes) {
  // Replaces the whole entry, so an existing file also loses its attributes, time and slack. The
  // reference holds until the file is removed or an undo replaces the map.
  return files_[ToUpper(path)] = {bytes.ToBytes()};
}

MemoryFiles::File& MemoryFiles::At(std::string_view path) { return files_.at(ToUpper(path)); }

void MemoryFiles::Remove(std::string_view path) { files_.erase(ToUpper(path)); }

void MemoryFiles::FailNth(FileCall call, int n) {
  // An n of 0 sets up no failure and just clears the log.
  failingCall_ = call;
  callsToFailure_ = n;
  hasFailed_ = false;
  calls.clear();
}

int MemoryFiles::CountOf(FileCall call) const { return std::count(calls.begin(), calls.end(), call); }

bool MemoryFiles::Fails(FileCall call) {
  calls.push_back(call);
  // With n at 2, the first matching call brings it to 1 and passes, and the second brings it to 0
  // and fails. From then on the test for 0 lets everything through, so there is one failure only.
  if (call != failingCall_ || callsToFailure_ == 0 || --callsToFailure_ > 0) return false;
  return hasFailed_ = true;
}

MemoryFiles::File& MemoryFiles::ChangedFileOf(FileHandle file) {
  File& changed = FileOf(file);
  changed.time = NOW;
  changed.attributes |= ATTRIBUTE_ARCHIVE;
  return changed;
}

FileHandle MemoryFiles::HostOpenFile(std::string_view path, FileAccess access) {
  // Fails is asked first, so that opening a missing file is logged and counted as well.
  if (Fails(FileCall::OPEN) || !HostFileExists(path)) return NO_FILE;
  if (access == FileAccess::READ_WRITE && (At(path).attributes & ATTRIBUTE_READ_ONLY)) return NO_FILE;
  // The lowest free number from 5 up, since DOS gives 0 to 4 to the standard devices.
  FileHandle handle = 5;
  while (handles_.contains(handle)) ++handle;
  handles_[handle] = {ToUpper(path), access};
  return handle;
}

bool MemoryFiles::HostCloseFile(FileHandle file) {
  // Only for the throw when the handle is not open; erase would pass over it in silence. The
  // handle is gone even if the close then fails.
  handles_.at(file);
  handles_.erase(file);
  return !Fails(FileCall::CLOSE);
}

int32_t MemoryFiles::HostReadFile(FileHandle file, ByteSpan buffer) {
  int32_t& position = handles_.at(file).position;
  if (Fails(FileCall::READ)) return -1;
  const ByteView bytes = ByteView(FileOf(file).bytes).Sub(position, buffer.size());
  buffer.Put(0, bytes);
  position += bytes.size();
  return bytes.size();
}

int32_t MemoryFiles::HostWriteFile(FileHandle file, ByteView bytes) {
  Handle& handle = handles_.at(file);
  if (handle.access != FileAccess::READ_WRITE) return -1;
  // Logged as a truncate and not as a write, which matters when calls are counted.
  if (bytes.empty()) return HostTruncateFile(file, handle.position) ? 0 : -1;
  // A failing write of 9 bytes stores 4 and returns 4. The caller sees a short count, not -1, and
  // the position moves by 4.
  if (Fails(FileCall::WRITE)) bytes = bytes.Sub(0, bytes.size() / 2);
  Bytes& stored = ChangedFileOf(file).bytes;
  // Grows the file but never shrinks it. Writing 2 bytes at position 10 of a 4-byte file makes it
  // 12 long, with zeros in the gap.
  stored.resize(std::max(stored.size(), handle.position + bytes.size()));
  ByteSpan(stored).Put(handle.position, bytes);
  handle.position += bytes.size();
  return bytes.size();
}

int32_t MemoryFiles::HostSeekFile(FileHandle file, int32_t offset, SeekOrigin origin) {
  int32_t& position = handles_.at(file).position;
  // Added up in 64 bits, so that a sum beyond INT32_MAX is caught and does not wrap. A refused
  // seek leaves the position alone; one past the end of the file is allowed.
  int64_t target = offset;
  if (origin == SeekOrigin::CURRENT) target += position;
  if (origin == SeekOrigin::END) target += HostFileLength(file);
  if (target < 0 || target > INT32_MAX) return -1;
  return position = target;
}

int32_t MemoryFiles::HostTellFile(FileHandle file) { return handles_.at(file).position; }

int32_t MemoryFiles::HostFileLength(FileHandle file) { return FileOf(file).bytes.size(); }

bool MemoryFiles::HostTruncateFile(FileHandle file, int32_t length) {
  if (Fails(FileCall::TRUNCATE) || handles_.at(file).access != FileAccess::READ_WRITE || length < 0)
    return false;
  ChangedFileOf(file).bytes.resize(length);
  return true;
}

bool MemoryFiles::HostReadPastEnd(FileHandle file, ByteSpan buffer) {
  const Bytes& slack = FileOf(file).slack;
  // Gives all that was asked for or nothing. It counts as a read but does not move the position.
  if (Fails(FileCall::READ) || slack.size() < buffer.size()) return false;
  buffer.Put(0, slack);
  return true;
}

bool MemoryFiles::HostFileExists(std::string_view path) { return files_.contains(ToUpper(path)); }

bool MemoryFiles::HostRenameFile(std::string_view oldPath, std::string_view newPath) {
  auto file = files_.extract(ToUpper(oldPath));
  if (file.empty()) return false;
  file.key() = ToUpper(newPath);
  // insert would not replace a file that already has the new name, so that one goes first. The
  // renamed file is out of the map by now, so a change of case alone does not erase it.
  files_.erase(file.key());
  files_.insert(std::move(file));
  return true;
}

bool MemoryFiles::HostDeleteFile(std::string_view path) { return files_.erase(ToUpper(path)) > 0; }

void MemoryFiles::HostBeginChange(std::string_view /*path*/) { changesBegun_.push_back(files_); }

bool MemoryFiles::HostEndChange(bool keep) {
  if (changesBegun_.empty()) throw std::logic_error("a change ended that was not begun");
  // A size of 1 means the outermost change. Inner ones are still kept, and the outer copy can undo
  // them later.
  const bool isKept = keep && !(failsToKeepChanges && changesBegun_.size() == 1);
  if (!isKept) files_ = changesBegun_.back();
  changesBegun_.pop_back();
  // An undo that was asked for is a success; false is returned only when a change was to be kept
  // and was not.
  return isKept || !keep;
}

std::optional<FileAttributes> MemoryFiles::HostFileAttributes(std::string_view path) {
  if (!HostFileExists(path)) return std::nullopt;
  return At(path).attributes;
}

bool MemoryFiles::HostSetFileAttributes(std::string_view path, FileAttributes attributes) {
  if (!HostFileExists(path)) return false;
  At(path).attributes = attributes;
  return true;
}

std::optional<DosTimestamp> MemoryFiles::HostGetFileTime(FileHandle file) { return FileOf(file).time; }

bool MemoryFiles::HostSetFileTime(FileHandle file, DosTimestamp time) {
  FileOf(file).time = time;
  return true;
}

}  // namespace kavalon
