/*
 * Looks for a signature that fits the open file around its entry point. MatchSignatures finds the
 * entry, loads the window and hands it to a Matcher, which narrows the list by the byte at the
 * entry, compares the pre-check bytes held in memory, and only then reads the full record and any
 * linked ones. The first record that passes ends the search, and its place and length go into the
 * scan state before the host is told.
 */
#include "engine/scan/signature_scan.h"

#include <algorithm>

#include "engine/scan/scan_window.h"
#include "engine/scan/tracer.h"

namespace kavalon {
namespace {

// A signature this far from the entry is read from the file, wherever the window ends.
constexpr int SIGNATURE_FILE_OFFSET = 3501;

// Serves one pass and keeps references to the engine and the window, so both must outlive it.
class Matcher {
 public:
  Matcher(Engine& engine, const ScanWindow& window)
      : engine_(engine),
        tables_(engine.data.FileTables()),
        window_(window),
        windowBytes_(ByteView(engine.scan.scanBuffer).Sub(0, static_cast<size_t>(window.windowLength))) {}

  std::optional<SignatureRecord> MatchExeSignatures() { return FirstHit(tables_.exeSignatures); }
  std::optional<SignatureRecord> MatchComSignatures() { return FirstHit(tables_.comSignatures); }
  bool RecordUnreadable() const { return recordUnreadable_; }

 private:
  int OffsetOf(const auto& signature) const {
    return engine_.trace.isExeFile ? signature.exeOffset : signature.comOffset;
  }

  // Whether the bytes stand so far into a signature that lies at the offset from the entry.
  bool Matches(ByteView bytes, int offset, int distance = 0) {
    if (offset < SIGNATURE_FILE_OFFSET) {
      // The window begins windowBefore bytes ahead of the entry: with 400 before, offset -10 gives
      // index 390. A negative sum lies before the window and can't match.
      const int64_t inWindow = window_.windowBefore + offset + distance;
      return inWindow >= 0 && CompareWithWildcard(bytes, windowBytes_.Sub(static_cast<size_t>(inWindow)));
    }
    std::array<uint8_t, MAX_SIGNATURE_TAIL> scratch{};
    const ByteSpan found = ByteSpan(scratch).Sub(0, bytes.size());
    return Tracer(engine_.files, engine_.trace).ReadAll(window_.entry + offset + distance, found) &&
           CompareWithWildcard(bytes, found);
  }

  bool IsConfirmed(const SignatureRecord& record) {
    if (!engine_.profile.usesSearchLinks || !record.NeedsConfirmation()) return true;
    const auto isOfVirus = [&](const FileSearchLink& link) { return link.virusNumber == record.virusNumber; };
    const std::vector<FileSearchLink>& links = tables_.fileSearchLinks;
    // The loop ends at the first link of another virus, so the links of one virus must stand
    // together. A virus without links counts as confirmed.
    for (auto link = std::find_if(links.begin(), links.end(), isOfVirus);
         link != links.end() && isOfVirus(*link); ++link) {
      const std::optional<FileSearchRecord> secondary = engine_.data.ReadFileSearchRecord(link->recordIndex);
      // FirstHit checks this flag too, so an unreadable record ends the whole search rather than
      // only this candidate.
      recordUnreadable_ = !secondary;
      if (!secondary) return false;
      const int offset = OffsetOf(*secondary);
      // A secondary signature that starts past the window is passed over and doesn't speak against
      // the hit, whereas FirstHit drops a signature for the same reason.
      if (offset <= window_.LengthFromEntry() && !Matches(secondary->ComparedBytes(), offset)) return false;
    }
    return true;
  }

  std::optional<SignatureRecord> FirstHit(const SignatureList& list) {
    if (windowBytes_.empty()) return std::nullopt;
    // The byte at windowBefore is the one at the entry. Signatures listed under it form one run,
    // and no others are tried.
    const FirstByteBucket bucket = list.firstByteIndex[windowBytes_.U8(window_.windowBefore)];
    for (size_t k = 0; k < bucket.count && !recordUnreadable_; ++k) {
      const uint16_t index = list.signatures[bucket.start + k];
      const SignatureEntry& entry = tables_.signatureEntries[index];
      const int offset = OffsetOf(entry);
      if (offset > window_.LengthFromEntry() || !Matches(entry.preCheck, offset)) continue;

      const std::optional<SignatureRecord> record = engine_.data.ReadSignatureRecord(index);
      recordUnreadable_ = !record;
      // The record continues where the pre-check bytes end, hence the distance.
      if (record && Matches(record->ComparedBytes(), offset, PRE_CHECK_SIZE) && IsConfirmed(*record))
        return record;
    }
    return std::nullopt;
  }

  Engine& engine_;
  const FileVirusTables& tables_;
  const ScanWindow& window_;
  const ByteView windowBytes_;
  bool recordUnreadable_ = false;
};

}  // namespace

bool CompareWithWildcard(ByteView signature, ByteView bytes) {
  return bytes.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), bytes.begin(),
                    [](uint8_t wanted, uint8_t found) { return wanted == WILDCARD_BYTE || wanted == found; });
}

SignatureScan MatchSignatures(Engine& engine, std::string_view path) {
  if (engine.scan.scanFileHandle == NO_FILE || !engine.data.State().virusTablesInMemory ||
      !AllocateScanBuffer(engine)) {
    return SignatureScan::NO_PROGRAM;
  }
  const std::optional<int64_t> entry = FindTrueEntry(engine);
  if (!entry) return engine.trace.readFailed ? SignatureScan::UNREADABLE : SignatureScan::NO_PROGRAM;
  const std::optional<ScanWindow> window = ReadScanWindow(engine, *entry);
  if (!window) return SignatureScan::UNREADABLE;

  Matcher matcher(engine, *window);
  const std::optional<SignatureRecord> hit =
      engine.trace.isExeFile ? matcher.MatchExeSignatures() : matcher.MatchComSignatures();
  if (!hit) {
    // A failed read inside Matches looks like a mismatch, so without this test an unreadable file
    // would pass as CLEAN.
    return engine.trace.readFailed || matcher.RecordUnreadable() ? SignatureScan::UNREADABLE
                                                                 : SignatureScan::CLEAN;
  }
  // The record's length leaves out the pre-check bytes, so they are added here.
  engine.scan.hitLength = hit->length + PRE_CHECK_SIZE;
  // The cure routines measure from the COM offset in both kinds of file.
  engine.scan.hitPosition = static_cast<uint32_t>(*entry + hit->comOffset);
  engine.findings.ReportVirusFound(path, hit->virusNumber);
  return SignatureScan::VIRUS_FOUND;
}

SignatureScan ScanOpenFileForSignatures(Engine& engine, std::string_view path) {
  const SignatureScan result = MatchSignatures(engine, path);
  if (result == SignatureScan::VIRUS_FOUND) ++engine.scan.infectedFileCount;
  return result;
}

}  // namespace kavalon
