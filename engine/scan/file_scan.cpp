/*
 * Scans one file in passes until no further pass is asked for or a limit stops it. Each pass runs
 * the named cures first and the signature search after them. ReportVirusFound leads through
 * CureAndReopen to CureFileByVirusNumber, and their outcome reaches the pass loop through the
 * flags in engine.scan. BeginFile must reset these flags before each file. At the end the
 * PassesOverFile object keeps the changes, or puts the file back when the repeat limit was
 * reached.
 */
#include "engine/scan/file_scan.h"

#include "base/format.h"
#include "engine/cures/cure_by_record.h"
#include "engine/cures/cure_texts.h"
#include "engine/cures/file_change.h"
#include "engine/cures/run_named_cures.h"
#include "engine/scan/scan_file.h"
#include "engine/scan/signature_scan.h"

namespace kavalon {
namespace {

// Viruses that take turns never reach the limit for one virus.
constexpr int MAX_SCAN_PASSES = 2 * CURE_REPEAT_LIMIT;

// The copy supplies the terminating zero that %s needs and a string_view need not have.
std::string ErrorLine(std::string_view text) { return Format("  Error: %s", std::string(text).c_str()); }

// For a line that may be the first to be said about the file.
void TellWithPath(Engine& engine, std::string_view path, const std::string& line) {
  PrintPathLine(engine, path);
  engine.output.ReportPrintfWithPath(path, line);
  engine.output.WindowPrintf("\n" + line);
}

// Such a file must not pass for a clean one.
void TellNotScanned(Engine& engine, std::string_view path, std::string_view reason) {
  TellWithPath(engine, path, ErrorLine(reason));
  // Set for read errors too, not only for a failed open.
  engine.scan.scanOpenFailed = true;
}

void TellCureFailed(Engine& engine) {
  // The file is not at fault when the host had no room to make the cure whole: that is said once.
  if (const std::optional<std::string> noRoom = engine.files.HostNoRoomForChange()) {
    // An empty text means that there is no reason left to print; only the failure line below
    // follows.
    if (!noRoom->empty()) {
      engine.output.WindowPrintLine(ErrorLine(*noRoom));
      engine.output.ReportPrintf(ErrorLine(*noRoom));
    }
  } else {
    PrintAndReport(engine, ErrorLine(engine.scan.cureErrorText));
  }
  PrintAndReport(engine, CURE_FAILURE_TEXT);
}

std::string_view SuccessText(const ScanState& scan) {
  if (scan.fileRenamed) return "  File renamed since virus is a dropper.";
  if (scan.fileDeleted) return "  File deleted since virus is a dropper.";
  return CURE_SUCCESS_TEXT;
}

void BeginFile(ScanState& scan) {
  scan.fileInfected = scan.fileCured = scan.stillInfected = false;
  scan.fileRenamed = scan.fileDeleted = scan.stopRescan = scan.pathLineWritten = false;
  scan.scanOpenFailed = scan.cureDeclined = scan.noCureRecord = scan.repeatLimitReached = false;
  scan.lastCuredVirus.reset();
  scan.cureRepeatCount = 0;
  // Lets the first pass run; from then on each pass has to ask for the next.
  scan.rescanRequested = true;
}

void CountFinding(ScanState& scan, bool cured) {
  ++scan.infectedFileCount;
  if (cured) ++scan.curedFileCount;
  // Only ever set here, so one uncured find outweighs any cured ones in the same pass. RunPass
  // clears it, which leaves the verdict to the last pass.
  if (!cured) scan.stillInfected = true;
}

// False when the file could not be opened.
bool RunPass(Engine& engine, std::string_view path) {
  ScanState& scan = engine.scan;
  scan.rescanRequested = scan.cureDeclined = scan.stillInfected = false;
  // The first open is silent about a disk error; the second lets the user put it right.
  if (!OpenFileForTracing(engine, path) && !OpenScanFile(engine, path)) return false;

  const NamedCureOutcome named = RunNamedCures(engine, path);
  // Counted before the check for a failed open, so that a find is not lost when the file cannot be
  // opened again.
  if (named.result != NAMED_CURE_NOT_THIS) CountFinding(scan, named.result == NAMED_CURE_CURED);
  if (named.converted) ++scan.infectedFileCount;
  if (named.openFailed) return false;

  // Otherwise a cure from an earlier step could make an uncured signature find count as cured.
  scan.fileCured = false;
  const SignatureScan signatures = MatchSignatures(engine, path);
  if (signatures == SignatureScan::VIRUS_FOUND) CountFinding(scan, scan.fileCured);
  if (signatures == SignatureScan::UNREADABLE) TellNotScanned(engine, path, READ_FAILED_TEXT);
  CloseScanFile(engine);
  return true;
}

// Counts how often the same virus is met again directly after its own cure: the first time gives
// 0, the next 1. Another number, or no last cured virus, starts again at 0.
void CountRepeat(Engine& engine, std::string_view path, uint16_t virusNumber) {
  if (engine.scan.lastCuredVirus != virusNumber) {
    engine.scan.cureRepeatCount = 0;
    return;
  }
  ++engine.scan.cureRepeatCount;
  engine.output.ReportPrintfWithPath(path, MULTIPLE_INFECTION_TEXT);
  engine.output.WindowPrintf("\n" + std::string(MULTIPLE_INFECTION_TEXT));
}

}  // namespace

void ScanFileForViruses(Engine& engine, std::string_view path) {
  ScanState& scan = engine.scan;
  BeginFile(scan);
  // Without a buffer nothing was scanned, which is marked as a failed open rather than passed
  // over.
  if (!AllocateScanBuffer(engine)) {
    scan.scanOpenFailed = true;
    return;
  }

  const uint32_t infectedBefore = scan.infectedFileCount;
  const uint32_t curedBefore = scan.curedFileCount;
  PassesOverFile passes(engine, path);
  for (int pass = 0; scan.rescanRequested && !scan.stopRescan; ++pass) {
    // Reached when viruses alternate: each change of number resets cureRepeatCount, so only the
    // number of passes can end the loop.
    if (pass == MAX_SCAN_PASSES) {
      scan.cureErrorText = MULTIPLE_INFECTION_TEXT;
      TellCureFailed(engine);
      scan.stillInfected = scan.stopRescan = scan.repeatLimitReached = true;
    } else if (!RunPass(engine, path)) {
      TellNotScanned(engine, path, "  Unable to open.");
    }
  }
  if (scan.repeatLimitReached) {
    // Cures that never came to an end are undone as a whole.
    PrintAndReport(engine, passes.PutBack());
  } else if (!passes.Keep() && (scan.curedFileCount != curedBefore || passes.HasDroppedCures())) {
    scan.cureErrorText = WRITE_FAILED_TEXT;
    TellCureFailed(engine);
    scan.stillInfected = true;
  }
  // Replaces what the passes left in the flag: a file whose finds were all cured ends as not
  // infected.
  scan.fileInfected = scan.stillInfected;
  scan.fileCured = scan.curedFileCount != curedBefore && !scan.stillInfected;
  // The passes counted their finds and cures; the statistics count files.
  scan.infectedFileCount = infectedBefore + (scan.infectedFileCount != infectedBefore ? 1 : 0);
  // Three cures over three passes add one cured file, or none if the last pass still left an
  // infection.
  scan.curedFileCount = curedBefore + (scan.fileCured ? 1 : 0);
}

// False only when the file could not be opened again after a failed cure. A refusal, or cures
// being switched off, gives true.
bool ReportVirusFound(Engine& engine, std::string_view path, uint16_t virusNumber) {
  ScanState& scan = engine.scan;
  scan.currentVirusName = engine.data.GetVirusName(virusNumber);
  scan.fileInfected = true;
  const std::string finding = AnnounceInfection(engine, path, scan.currentVirusName);
  // The question is put even when the settings rule out a cure.
  scan.cureDeclined = !engine.findings.AskVaccinate(path, finding);
  return scan.cureDeclined || !engine.settings.cureViruses || CureAndReopen(engine, path, virusNumber);
}

bool CureAndReopen(Engine& engine, std::string_view path, uint16_t virusNumber) {
  ScanState& scan = engine.scan;
  // Set before the cure and read after it, so that the cure can clear rescanAfterCure to prevent
  // another pass.
  scan.fileInfected = scan.rescanAfterCure = true;
  CloseScanFile(engine);
  scan.fileCured = CureFileByVirusNumber(engine, path, virusNumber);
  if (scan.fileCured) {
    // A renamed or deleted file is no longer to be found under this path.
    scan.rescanRequested = scan.rescanAfterCure && !scan.fileRenamed && !scan.fileDeleted;
    return true;
  }
  // The file was closed for the cure, so after a failure it is opened again for the scan to go on.
  if (OpenScanFile(engine, path)) return true;
  TellWithPath(engine, path, "  Unexpected error while re-opening");
  return false;
}

bool CureFileByVirusNumber(Engine& engine, std::string_view path, uint16_t virusNumber) {
  ScanState& scan = engine.scan;
  // Keeps the reason for an earlier failure from being printed for this one.
  scan.cureErrorText = " ";
  CountRepeat(engine, path, virusNumber);

  const CureOutcome outcome = CureKnownVirus(engine, path, virusNumber);
  scan.noCureRecord = outcome == CureOutcome::NO_VACCINE;
  if (scan.noCureRecord) {
    engine.output.WindowPrintf("\n  " + std::string(VACCINE_NOT_AVAILABLE_TEXT));
    engine.output.ReportPrintf(VACCINE_NOT_AVAILABLE_TEXT);
    return false;
  }
  // At the limit even a successful cure falls through to the failure below, because the virus
  // keeps coming back.
  if (outcome == CureOutcome::CURED && scan.cureRepeatCount < CURE_REPEAT_LIMIT) {
    scan.lastCuredVirus = virusNumber;
    TellCured(engine, {SuccessText(scan)});
    return true;
  }
  // A file that changed after it was scanned gets a new pass instead of a cure failure.
  if (outcome == CureOutcome::FAILED && TakeChangedSinceScan(engine)) {
    TellChangedSinceScan(engine);
    scan.rescanRequested = true;
    return false;
  }

  scan.lastCuredVirus.reset();
  if (scan.cureRepeatCount >= CURE_REPEAT_LIMIT) {
    scan.cureErrorText = MULTIPLE_INFECTION_TEXT;
    scan.cureRepeatCount = 0;
    // Makes ScanFileForViruses put the file back instead of keeping the cures.
    scan.repeatLimitReached = true;
  }
  TellCureFailed(engine);
  // Ends the loop even if a rescan was requested.
  scan.stopRescan = true;
  return false;
}

}  // namespace kavalon
