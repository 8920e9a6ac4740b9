#include "engine/cures/file_repair.h"

#include <algorithm>
#include <utility>

#include "engine/cures/cure_texts.h"
#include "engine/cures/file_change.h"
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
  changes_.push_back({.position = position,
                      .count = std::ssize(bytes),
                      .bytes = bytes.ToBytes(),
                      .failureText = failureText});
  return Ok();
}

bool FileRepair::MoveToFront(int64_t position, int64_t count) {
  if (!IsInsideFile(position, count)) return FailAsCorrupted();
  changes_.push_back({.count = count, .moveSource = position});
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

bool FileRepair::IsAsExamined(const std::optional<ExaminedFile>& examined) {
  if (!examined) return true;
  const bool isSame = OpenFileForTracing(engine, cureFileName) && Trace().LocateEntryPoint() &&
                      examined == ExaminedFile::Of(engine.trace);
  CloseScanFile(engine);
  return isSame;
}

bool FileRepair::OpenForWriting(const std::optional<ExaminedFile>& examined) {
  CloseScanFile(engine);
  engine.scan.changedSinceScan = false;
  // From before the attributes are cleared for the open to the file's close, so that a failure, or the end
  // of the program at any point, leaves the file as it was found.
  BeginPassesChange(engine);
  engine.files.HostBeginChange(cureFileName);
  isChanging_ = true;
  // Only now, with the file held, can it be told whether another program has changed it, maybe cured it;
  // and before anything is written, so that a cure that is not to be made changes nothing.
  if (!IsAsExamined(examined)) {
    engine.scan.changedSinceScan = true;
    return Fail(FILE_CHANGED_TEXT);
  }
  cureSaveBlock = OpenFileKeepingAttributes(engine.files, engine.profile.keptOverCure, cureFileName);
  cureFileHandle = cureSaveBlock.handle;
  if (cureFileHandle == NO_FILE) return Fail(OPEN_FAILED_TEXT);
  Trace().Attach(cureFileHandle);
  if (!Trace().LocateEntryPoint()) return Fail(READ_FAILED_TEXT);
  end_ = engine.trace.fileLength;
  engine.scan.changedSinceScan = examined && examined != ExaminedFile::Of(engine.trace);
  return !engine.scan.changedSinceScan || Fail(FILE_CHANGED_TEXT);
}

void FileRepair::Close() {
  if (std::exchange(cureFileHandle, NO_FILE) != NO_FILE) {
    Trace().Detach();
    if (!RestoreAndCloseFile(engine.files, cureFileName, cureSaveBlock)) Fail();
  }
  if (std::exchange(isChanging_, false) && !engine.files.HostEndChange(Ok())) Fail();
}

// Each change is held against the file as found, so overlapping ones that undo each other still count.
bool FileRepair::WouldChangeFile(int64_t length) {
  return length != end_ || std::any_of(changes_.begin(), changes_.end(), [&](const Change& change) {
           if (change.moveSource >= 0) return change.moveSource > 0 && change.count > 0;
           Bytes found(change.bytes.size());
           return ReadAt(change.position, found) && found != change.bytes;
         });
}

void FileRepair::Write(int64_t position, ByteView bytes, std::string_view failureText) {
  if (Ok() && !WriteFileAt(engine.files, cureFileHandle, position, bytes)) Fail(failureText);
}

void FileRepair::Make(const Change& change, ByteSpan copyBuffer) {
  if (change.moveSource < 0) return Write(change.position, change.bytes, change.failureText);
  for (int64_t done = 0; done < change.count && Ok(); done += std::ssize(copyBuffer)) {
    const ByteSpan chunk = copyBuffer.Sub(0, change.count - done);
    if (!ReadFileAt(engine.files, cureFileHandle, change.moveSource + done, chunk)) Fail();
    Write(done, chunk, WRITE_FAILED_TEXT);
  }
}

// All that can fail without touching the file: the copy buffer, when a move needs one.
Bytes FileRepair::PrepareChanges() {
  const bool moves = std::any_of(changes_.begin(), changes_.end(),
                                 [](const Change& change) { return change.moveSource >= 0; });
  return moves ? AllocateCopyBuffer(COPY_BUFFER_STEP) : Bytes();
}

bool FileRepair::Commit(int64_t length) {
  // The tracer passes over a failed read as "no such instruction", which the routine has then built on.
  if (engine.trace.readFailed) Fail();
  if (Ok() && !WouldChangeFile(length)) Fail(NULL_CURE_TEXT);
  Bytes copyBuffer = Ok() ? PrepareChanges() : Bytes();
  if (!Ok()) {
    Close();
    return false;
  }
  for (const Change& change : changes_) Make(change, copyBuffer);
  if (Ok() && length < end_ && !engine.files.HostTruncateFile(cureFileHandle, static_cast<int32_t>(length))) {
    Fail();
  }
  // Attributes and time go back inside the change, and a close that fails puts the cure back.
  Close();
  return Ok();
}

}  // namespace kavalon
