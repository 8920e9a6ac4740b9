/*
 * Takes a cure from the open file to its result. OpenFileForCure readies the length, the header
 * and an empty buffer, a routine then queues changes and sets the length, and FinishCure commits
 * both or records why it could not. A failure sticks to the cure, so later steps that return Ok()
 * stay false after it.
 */
#include "engine/cures/cure.h"

#include <utility>

#include "engine/cures/byte_search.h"
#include "engine/cures/cure_texts.h"

namespace kavalon {
namespace {

constexpr uint32_t SMALLEST_SEARCH_BUFFER = 4000;
// Blocks overlap by 15 bytes, so a pattern of up to 16 bytes that straddles two blocks lies whole
// in the second. With a buffer of 4000 the blocks start at 0, 3985 and 7970.
constexpr int64_t SEARCH_OVERLAP = 15;

}  // namespace

Cure::Cure(Engine& theEngine, std::string_view path, const CureRecord& record)
    : FileRepair(theEngine, path), exeDescriptor(record.exeDescriptor), comDescriptor(record.comDescriptor) {}

int64_t Cure::FollowJumpAtInCureFile(int64_t position) {
  const std::optional<int64_t> target = Trace().FollowJumpAt(position);
  if (!target) Fail();
  // A later read with SeekOrigin::CURRENT counts from here.
  SetPosition(target.value_or(0));
  return Position();
}

bool Cure::SetLength(int64_t length) {
  // The limit is End(), not the present length: a file of 1000 cut to 700 may still be set to 900.
  if (length < 0 || length > End()) return FailAsCorrupted();
  cureFileLength = length;
  return Ok();
}

bool Cure::CanShortenBy(int64_t count) { return count <= cureFileLength ? Ok() : FailAsCorrupted(); }

std::optional<CureFileKind> Cure::OpenFileForCure(const std::optional<ExaminedFile>& examined) {
  if (!AllocateScanBuffer(engine)) {
    Fail(NO_MEMORY_TEXT);
  } else if (OpenForWriting(examined) && End() < static_cast<int64_t>(ExeHeader::SIZE)) {
    Fail(READ_FAILED_TEXT);
  }
  // FinishCure also serves a file that never opened, as it sets cureErrorText and marks the cure
  // finished.
  if (!Ok()) {
    FinishCure(false);
    return std::nullopt;
  }
  cureFileLength = End();
  cureHeader = engine.trace.exeHeader;
  // Nothing that the scan or another file left there may find its way into this one.
  Buffer().Fill(0);
  return cureHeader.signature == EXE_SIGNATURE ? CureFileKind::EXE : CureFileKind::OTHER;
}

bool Cure::FinishCure(bool result) {
  // CureFileByRecord calls this again after a routine that finished by itself, and gets the first
  // outcome whatever it passes.
  if (std::exchange(cureFinished, true)) return Ok();
  if (!result) Fail();
  // Runs after a failure too, because Commit is what closes the file then.
  if (Commit(cureFileLength)) return true;
  engine.scan.cureErrorText = FailureText().empty() ? WRITE_FAILED_TEXT : FailureText();
  return false;
}

bool Cure::FinishAsOverwritten() {
  // Closed before the host handles the file. Queued changes are never written, since only Commit
  // makes them.
  Close();
  if (!Ok() || !engine.findings.HandleOverwrittenFile(Path())) return FinishCure(false);
  cureFinished = true;
  return true;
}

bool RemoveLeadingBytes(Cure& cure, int64_t count) {
  // The order matters, as Length() must already be the shorter one: for 300 of 1000 bytes, the 700
  // from offset 300 move to 0.
  return cure.ShortenBy(count) && cure.MoveToFront(count, cure.Length());
}

bool RemoveLeadingBytesAndFinish(Cure& cure, int64_t count) {
  return cure.FinishCure(RemoveLeadingBytes(cure, count));
}

std::optional<int64_t> SearchFileForBytes(Cure& cure, ByteView pattern) {
  const bool borrows = cure.engine.profile.searchesInScanBuffer;
  Bytes ownBuffer = borrows ? Bytes() : cure.AllocateCopyBuffer(SMALLEST_SEARCH_BUFFER);
  const ByteSpan buffer = borrows ? cure.Buffer() : ByteSpan(ownBuffer);
  const int64_t step = static_cast<int64_t>(buffer.size()) - SEARCH_OVERLAP;
  // Without memory the buffer is empty and the step negative, and Ok() then keeps the loop from
  // starting.
  for (int64_t at = 0; at < cure.End() && cure.Ok(); at += step) {
    const ByteSpan block = buffer.Sub(0, cure.End() - at);
    if (!cure.ReadAt(at, block)) break;
    if (const std::optional<size_t> matchOffset = FindBytes(block, pattern))
      return at + *matchOffset + pattern.size();
  }
  cure.FailAsCorrupted();
  return std::nullopt;
}

}  // namespace kavalon
