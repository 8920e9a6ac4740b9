/*
 * Opens the data file in the constructor, reads and checks it step by step, and closes it in the
 * destructor. Read and Allocate test Ok() themselves, so the functions built on them can run on
 * after a failure.
 */
#include "engine/data/virus_data_file.h"

#include <utility>

#include "engine/positioned_io.h"

namespace kavalon {

VirusDataFile::VirusDataFile(FileOperations& files, MemoryOperations& memory, std::string_view path)
    : files_(files), memory_(memory), virusDataHandle(files.HostOpenFile(path, FileAccess::READ)) {
  if (virusDataHandle == NO_FILE) Fail(VIRUS_DATA_OPEN_FAILED);
}

VirusDataFile::~VirusDataFile() { CloseFileHandle(); }

void VirusDataFile::CloseFileHandle() {
  if (virusDataHandle != NO_FILE) files_.HostCloseFile(std::exchange(virusDataHandle, NO_FILE));
}

// The first failure is the one reported. After a failed open, a later Require(false) leaves
// VIRUS_DATA_OPEN_FAILED in place.
void VirusDataFile::Fail(VirusDataCode code) {
  if (Ok()) code_ = code;
}

void VirusDataFile::Require(bool condition) {
  if (!condition) Fail(VIRUS_DATA_INTEGRITY_FAILED);
}

void VirusDataFile::Read(int64_t offset, ByteSpan bytes, VirusDataCode failure) {
  if (Ok() && !ReadFileAt(files_, virusDataHandle, offset, bytes)) Fail(failure);
}

// An empty section is no failure, and the host is not asked for 0 bytes.
Bytes VirusDataFile::Allocate(uint32_t size) {
  if (!Ok() || size == 0) return {};
  std::optional<Bytes> block = memory_.HostAllocate(size);
  if (!block) Fail(VIRUS_DATA_NO_MEMORY);
  return std::move(block).value_or(Bytes{});
}

void VirusDataFile::VerifyVirusDataChecksum(DataFileChecksum expected) {
  Bytes buffer = Allocate(DataFileChecksum::BLOCK_SIZE);
  if (!Ok()) return;
  const int64_t length = files_.HostFileLength(virusDataHandle);
  if (length <= 0) Fail(VIRUS_DATA_READ_FAILED);

  DataFileChecksum sums;
  for (int64_t at = DataFileChecksum::FIRST_BYTE; at < length && Ok(); at += DataFileChecksum::BLOCK_SIZE) {
    // The last block is cut to what remains: with 100 bytes left of a longer block, 100 are read
    // and summed.
    const ByteSpan block = ByteSpan(buffer).Sub(0, length - at);
    Read(at, block);
    sums.AddBlock(block);
  }
  Require(sums == expected);
}

void VirusDataFile::CheckMarker(SectionDescriptor section, const SectionMarker& expected) {
  SectionMarker found{};
  // The marker ends where the section begins. Signed 64-bit arithmetic keeps an offset smaller
  // than the marker from wrapping round to a huge one.
  Read(int64_t{section.offset} - int64_t{SECTION_MARKER_SIZE}, found);
  if (found != expected) Fail(VIRUS_DATA_MARKER_MISMATCH);
}

Bytes VirusDataFile::ReadSection(SectionDescriptor section, VirusDataCode readFailure) {
  // Failing first makes Allocate and Read do nothing, so an overlong section costs no memory.
  if (section.length > MAX_SECTION_LENGTH) Fail(readFailure);
  Bytes bytes = Allocate(section.length);
  Read(section.offset, bytes, readFailure);
  return bytes;
}

}  // namespace kavalon
