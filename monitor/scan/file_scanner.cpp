#include "monitor/scan/file_scanner.h"

#include <utility>

#include "base/text.h"
#include "engine/cures/cure_by_record.h"
#include "engine/cures/file_change.h"
#include "engine/cures/run_named_cures.h"
#include "engine/scan/scan_file.h"
#include "engine/scan/signature_scan.h"

namespace kavalon::ostrel {
namespace {

constexpr int MOST_PASSES = 10;

MonitorEventStatus StatusOf(ScanResult result, AlertAnswer answer) {
  if (result == SCAN_CURED) return EVENT_FILE_VACCINATED;
  if (result == SCAN_NOT_CURED) return EVENT_UNABLE_TO_VACCINATE;
  if (result == SCAN_NO_VACCINE) return EVENT_NO_VACCINE;
  if (answer == ANSWER_DENY_ACCESS) return EVENT_ACCESS_DENIED;
  return answer == ANSWER_IGNORE ? EVENT_USER_ALLOWED : EVENT_INFECTED;
}

bool AreAlike(const std::optional<FileStatus>& one, const std::optional<FileStatus>& other) {
  return one && other && one->size == other->size && one->time == other->time;
}

}  // namespace

ScanVerdict FileScanner::ScanFileOnAccess(const OpenFile& file, ScanOccasion occasion,
                                          const std::function<bool()>& interrupted, int servedFile) {
  if (!host_.PrepareScan()) return {SCAN_NO_DATA};
  ServedFile served(file.path, servedFile);
  host_.Files().Serve(&served);
  // The first use of a drive puts back what a program left half changed there, and the scan sees it so.
  const ScanVerdict verdict = ScanInPasses(file, occasion, interrupted, served);
  telling_.LetGo();
  host_.Files().Serve(nullptr);
  TellRestoredFiles(dos_, events_);
  return verdict;
}

void TellRestoredFiles(Dos& dos, EventRecorder& events) {
  for (const UnfinishedChange& change : dos.TakeUnfinishedChanges())
    events.Note(UnfinishedChangeLine(change.path, change.isPutBack, change.isChangedSince));
}

ScanVerdict FileScanner::ScanInPasses(const OpenFile& file, ScanOccasion occasion,
                                      const std::function<bool()>& interrupted, const ServedFile& served) {
  const std::string& path = file.path;
  PassesOverFile passes(host_.TheEngine(), path);
  bool cured = false;
  const auto unableToVaccinate = [&] {
    events_.Record(path, host_.TheEngine().scan.currentVirusName, EVENT_UNABLE_TO_VACCINATE);
    return ScanVerdict{SCAN_NOT_CURED};
  };
  // The cures of the passes hold only once they are kept.
  const auto end = [&](ScanVerdict verdict) {
    const bool kept = passes.Keep();
    TellDetections(path, kept);
    return kept || !cured ? verdict : unableToVaccinate();
  };

  ScanVerdict verdict;
  for (int pass = 0; pass < MOST_PASSES; ++pass) {
    // Only the monitor's own user reaches the mounts, so a file that it may not read is one that its program
    // cannot read either, such as one opened for writing only. Any other failure leaves the program's file
    // unscanned, and so refused.
    if (!OpenScanFile(host_.TheEngine(), path)) {
      verdict.unread = served.IsSet() && !served.WasRefused();
      return end(verdict);
    }
    pass_ = {path, file.laneKey, occasion, interrupted};
    ScanResult result = MonitorScanFile();
    CloseScanFile(host_.TheEngine());
    if (result == SCAN_NOTHING_FOUND) return end(verdict);
    if (pass_.fileChanged) continue;
    if (pass_.fileInUse) result = SCAN_NOT_CURED;

    RecordDetection(result);
    verdict = {result, pass_.decision.answer};
    if (result != SCAN_CURED) return end(verdict);
    cured = true;
  }
  // No pass has seen the file clean. Any cures have only changed it.
  if (!cured) return end({SCAN_NOT_CURED});
  const std::string_view putBack = passes.PutBack();
  TellDetections(path, false);
  events_.Note(path + ": " + std::string(TrimLeft(putBack)));
  return unableToVaccinate();
}

ScanResult FileScanner::MonitorScanFile() {
  switch (MatchSignatures(host_.TheEngine(), pass_.path)) {
    case SignatureScan::NO_PROGRAM: return SCAN_NOTHING_FOUND;
    case SignatureScan::VIRUS_FOUND:
      return WantsCure(host_.TheEngine().scan.currentVirusName) ? CureFileByVirusNumber() : SCAN_INFECTED;
    // Also when the file cannot be read: at 2 GiB or more it is beyond every DOS program.
    default: return RunNamedRoutines();
  }
}

bool FileScanner::ReportVirusFound(std::string_view /*path*/, uint16_t virusNumber) {
  Engine& engine = host_.TheEngine();
  pass_.foundVirusNumber = virusNumber;
  engine.scan.currentVirusName = engine.data.GetVirusName(virusNumber);
  return true;
}

ScanResult FileScanner::CureFileByVirusNumber() {
  switch (CureKnownVirus(host_.TheEngine(), pass_.path, pass_.foundVirusNumber)) {
    case CureOutcome::CURED: return SCAN_CURED;
    case CureOutcome::NO_VACCINE: return SCAN_NO_VACCINE;
    default: return NotCured();
  }
}

ScanResult FileScanner::RunNamedRoutines() {
  switch (RunNamedCures(host_.TheEngine(), pass_.path).result) {
    case NAMED_CURE_NOT_THIS: return SCAN_NOTHING_FOUND;
    case NAMED_CURE_FOUND: return SCAN_INFECTED;
    case NAMED_CURE_CURED: return SCAN_CURED;
    default: return NotCured();
  }
}

// A cure that found the file changed since the scan, maybe cured by another program, has the file scanned
// again as it is now.
ScanResult FileScanner::NotCured() {
  pass_.fileChanged = pass_.fileChanged || TakeChangedSinceScan(host_.TheEngine());
  // Nor is the file at fault when the machine folder had no room for the cure's undo record, which the log
  // says once, whichever scan's engine found it.
  const std::optional<std::string> noRoom = host_.Files().HostNoRoomForChange();
  if (noRoom && !noRoom->empty()) events_.NoteOnce(*noRoom);
  return SCAN_NOT_CURED;
}

bool FileScanner::ConfirmNamedCure(std::string_view virusName) { return WantsCure(std::string(virusName)); }

// A question may wait for hours, and nothing keeps other programs from replacing the file meanwhile. The
// cure would then cut up a file that never had the virus.
bool FileScanner::WantsCure(const std::string& virusName) {
  telling_.Take(pass_.interrupted);
  const std::optional<FileStatus> before = dos_.Status(pass_.path);
  pass_.decision = prompt_.AskVaccinate(pass_.path, virusName, pass_.occasion, pass_.interrupted);
  if (pass_.decision.answer != ANSWER_CLEAN) return false;
  pass_.fileInUse = !openFiles_.AwaitLastClose({pass_.path, pass_.laneKey});
  if (pass_.fileInUse) return false;
  pass_.fileChanged = !AreAlike(before, dos_.Status(pass_.path));
  return !pass_.fileChanged;
}

// A repeated decision is news only when it has changed the file.
void FileScanner::RecordDetection(ScanResult result) {
  telling_.Take(pass_.interrupted);
  detections_.push_back({.virus = host_.TheEngine().scan.currentVirusName,
                         .status = StatusOf(result, pass_.decision.answer),
                         .isNews = !pass_.decision.reused || result == SCAN_CURED});
}

// A cure is told only once the passes' change holds: one that was put back, or could not be kept, is none.
void FileScanner::TellDetections(const std::string& path, bool curesHold) {
  for (const Detection& detection : std::exchange(detections_, {})) {
    if (detection.isNews && (curesHold || detection.status != EVENT_FILE_VACCINATED)) {
      events_.Record(path, detection.virus, detection.status);
    } else {
      events_.CountWithoutRecording();
    }
  }
}

}  // namespace kavalon::ostrel
