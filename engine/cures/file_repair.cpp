#include "engine/cures/file_repair.h"

#include <algorithm>
#include <utility>

#include "engine/cures/cure_texts.h"
#include "engine/positioned_io.h"
#include "engine/scan/scan_file.h"

namespace kavalon {
namespace {

constexpr uint32_t LARGEST_COPY_BUFFER = 28000;
constexpr uint32_t COPY_BUFFER_STEP = 2000;

}  // namespace

bool FileRepair::Fail(std::string_view text) {
  failed_ = true;
  if (failureText_.empty()) failureText_ = text;
  return false;
}

bool FileRepair::ReadAt(int64_t position, ByteSpan bytes) {
  position_ = position + static_cast<int64_t>(bytes.size());
  if (Trace().ReadAll(position, bytes)) return true;
  bytes.Fill(0);
  return Fail();
}

ByteSpan FileRepair::ReadIntoBuffer(int64_t position, int64_t count) {
  if (count < 0 || std::cmp_greater(count, Buffer().size())) {
    Fail();
    return {};
  }
  const ByteSpan bytes = Buffer().Sub(0, count);
  ReadAt(position, bytes);
  return bytes;
}

bool FileRepair::IsInsideFile(int64_t position, int64_t count) const {
  return position >= 0 && count >= 0 && position + count <= end_;
}

bool FileRepair::WriteAt(int64_t position, ByteView bytes, std::string_view failureText) {
  if (!IsInsideFile(position, static_cast<int64_t>(bytes.size()))) return FailAsCorrupted();
  changes_.push_back({.position = position, .bytes = bytes.ToBytes(), .failureText = failureText});
  return Ok();
}

bool FileRepair::MoveToFront(int64_t position, int64_t count) {
  if (!IsInsideFile(position, count)) return FailAsCorrupted();
  changes_.push_back({.position = position, .moveCount = count});
  return Ok();
}

Bytes FileRepair::AllocateCopyBuffer(uint32_t least) {
  for (uint32_t size = LARGEST_COPY_BUFFER; size >= std::max(least, COPY_BUFFER_STEP);
       size -= COPY_BUFFER_STEP) {
    if (std::optional<Bytes> buffer = engine.memory.HostAllocate(size)) return std::move(*buffer);
  }
  Fail(NO_MEMORY_TEXT);
  return {};
}

bool FileRepair::OpenForWriting() {
  CloseScanFile(engine);
  cureSaveBlock_ = OpenFileKeepingAttributes(engine.files, engine.profile.keptOverCure, path_);
  if (cureSaveBlock_.handle == NO_FILE) return Fail(OPEN_FAILED_TEXT);
  Trace().Attach(cureSaveBlock_.handle);
  if (!Trace().LocateEntryPoint()) return Fail(READ_FAILED_TEXT);
  end_ = engine.trace.fileLength;
  return true;
}

void FileRepair::Close() {
  if (cureSaveBlock_.handle == NO_FILE) return;
  Trace().Detach();
  if (!RestoreAndCloseFile(engine.files, path_, cureSaveBlock_)) Fail();
}

bool FileRepair::WouldChangeFile(int64_t length) {
  return length != end_ || std::any_of(changes_.begin(), changes_.end(), [&](const Change& change) {
           Bytes found(change.bytes.size());
           return change.moveCount > 0 || (ReadAt(change.position, found) && found != change.bytes);
         });
}

void FileRepair::Write(int64_t position, ByteView bytes, std::string_view failureText) {
  if (Ok() && !WriteFileAt(engine.files, cureSaveBlock_.handle, position, bytes)) Fail(failureText);
}

void FileRepair::Move(const Change& change, ByteSpan copyBuffer, bool rehearsal) {
  for (int64_t done = 0; done < change.moveCount && Ok(); done += static_cast<int64_t>(copyBuffer.size())) {
    const ByteSpan chunk = copyBuffer.Sub(0, change.moveCount - done);
    if (!ReadFileAt(engine.files, cureSaveBlock_.handle, change.position + done, chunk)) Fail();
    if (!rehearsal) Write(done, chunk, WRITE_FAILED_TEXT);
  }
}

// A move that stops half way ruins the file, so all that it will read is read once before.
Bytes FileRepair::PrepareMoves() {
  Bytes copyBuffer;
  for (const Change& change : changes_) {
    if (change.moveCount > 0 && copyBuffer.empty()) copyBuffer = AllocateCopyBuffer(COPY_BUFFER_STEP);
    Move(change, copyBuffer, true);
  }
  return copyBuffer;
}

bool FileRepair::Commit(int64_t length) {
  // The tracer passes over a failed read as "no such instruction", which the routine has then built on.
  if (engine.trace.readFailed) Fail();
  Bytes copyBuffer = Ok() ? PrepareMoves() : Bytes();
  for (const Change& change : changes_) {
    Move(change, copyBuffer, false);
    Write(change.position, change.bytes, change.failureText);
  }
  if (Ok() && length < end_ &&
      !engine.files.HostTruncateFile(cureSaveBlock_.handle, static_cast<int32_t>(length))) {
    Fail();
  }
  Close();
  return Ok();
}

}  // namespace kavalon
