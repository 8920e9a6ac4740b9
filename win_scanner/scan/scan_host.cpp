/*
 * Scans one file in passes until a pass makes no cure, and turns what happened into the run's
 * event, report lines and a verdict. During a pass the engine calls back into the host, which
 * records the virus, asks the user and cures; the callbacks leave their outcome in members that
 * the pass then reads. From the first cure on, report lines are held back until the change made by
 * all the passes is kept or put back. The members about the file in hand are reset when its passes
 * begin, so one host takes one file after another.
 */
#include "win_scanner/scan/scan_host.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/format.h"
#include "base/text.h"
#include "engine/cures/cure_by_record.h"
#include "engine/cures/cure_texts.h"
#include "engine/cures/file_change.h"
#include "engine/profiles.h"
#include "engine/scan/scan_file.h"
#include "engine/scan/signature_scan.h"
#include "hosting/overwritten_files.h"
#include "integrity/checksums.h"

namespace kavalon::mirrow {
namespace {

// A virus that comes back this often after its cure is all that there is to the file.
constexpr int DROPPER_REPEATS = 50;
// Viruses that take turns never count as repeats.
constexpr int MAX_SCAN_PASSES = 200;

// Compared as whole names in any case: "config.sys" is exempt, "MYCONFIG.SYS" is not.
constexpr std::array<std::string_view, 2> NEVER_SCANNED = {"CONFIG.SYS", "PAGEFILE.SYS"};
// Looked for anywhere in the name, and only to word the message about a file that would not open.
// These files are not exempt from the scan.
constexpr std::array<std::string_view, 3> NETWARE_BINDERY = {"NET$OBJ.SYS", "NET$PROP.SYS", "NET$VAL.SYS"};

constexpr std::string_view CLEANED_TEXT = "File is cleaned";
constexpr std::string_view DROPPER_DELETED_TEXT = "File is deleted since it is a dropper";
constexpr std::string_view DROPPER_RENAMED_TEXT = "File is renamed since it is a dropper";
constexpr std::string_view VACCINATION_ERROR_REPORTED = "Vaccination error.";

bool IsNeverScanned(std::string_view name) {
  return std::any_of(NEVER_SCANNED.begin(), NEVER_SCANNED.end(),
                     [&](std::string_view exempt) { return EqualsIgnoringCase(name, exempt); });
}

const char* InUseText(std::string_view name) {
  const bool isBindery =
      std::any_of(NETWARE_BINDERY.begin(), NETWARE_BINDERY.end(),
                  [&](std::string_view bindery) { return ContainsIgnoringCase(name, bindery); });
  return isBindery ? " [Internaly\tin use by NT ]" : " [ In use ]";
}

}  // namespace

// The host hands itself to the engine twice, for findings and for output. The two engine settings
// are read here, once for each host, while the methods below read context_.settings anew each
// time.
ScanHost::ScanHost(const ScanContext& context, FileOperations& files, MemoryOperations& memory,
                   VirusData& data, std::span<const NamedCureEntry> namedCures)
    : context_(context),
      engineSettings_{.promptBeforeAction = context.settings.scanWithPause,
                      .cureViruses = context.settings.vaccinate},
      engine_{WINDOWS_SCANNER_PROFILE,
              engineSettings_,
              files,
              memory,
              *this,
              data,
              scan_,
              trace_,
              macro_,
              *this} {
  engine_.namedCureTable = namedCures;
}

// The verdict of the last pass alone is not enough: infected_, set by the engine's callbacks,
// tells a file that was clean from one that became clean. A file that could not be opened again
// after a cure ends as NOT_SCANNED, and is given as INFECTED, since nothing shows that it is
// clean.
ScanVerdict ScanHost::ScanFoundFile(std::string_view name) {
  if (IsNeverScanned(name) || !AllocateScanBuffer(engine_)) return ScanVerdict::NOT_SCANNED;
  const ScanVerdict lastPass = ScanFileWithRescan(name);
  if (!infected_) return lastPass;

  ++context_.run.infected;
  if (lastPass != ScanVerdict::CLEAN)
    return lastPass == ScanVerdict::REMOVED ? lastPass : ScanVerdict::INFECTED;
  // Another program may have cleaned it, before this one's cure.
  if (curesHeld_) ++context_.run.cured;
  return ScanVerdict::CURED;
}

// A row of its own for each, which leaves the last event as it was.
void ScanHost::TellRestoredFiles() {
  for (const UnfinishedChange& change : context_.dos.TakeUnfinishedChanges()) {
    TellAbout(change.path, UnfinishedChangeLine(change.path, change.isPutBack, change.isChangedSince));
  }
}

// The window reads the row from the run's event fields, so they are lent to this line and then
// given back. That works because SendScanMessage returns only once the row has been handled.
void ScanHost::TellAbout(const std::string& path, const std::string& line) {
  ScanRunState& run = context_.run;
  context_.report.WriteMessageRecord(line);
  std::string file = std::exchange(run.eventFile, path);
  std::string virus = std::exchange(run.eventVirus, "");
  std::string action = std::exchange(run.actionText, line);
  context_.window.SendScanMessage(WM_SCAN_ADD_ROW, 0);
  run.eventFile = std::move(file), run.eventVirus = std::move(virus), run.actionText = std::move(action);
}

// A file with viruses A and B takes three passes: the first cures A, the second B, and the third
// finds nothing and ends the loop. All the cures form one change, which is kept or put back as a
// whole.
ScanVerdict ScanHost::ScanFileWithRescan(std::string_view name) {
  // Without a pause no alert changes this preset, so with vaccination on each virus is cured
  // unasked.
  context_.run.alertAnswer = context_.settings.vaccinate ? AlertAnswer::CURE : AlertAnswer::IGNORE;
  infected_ = curesHeld_ = false;
  scan_.fileInfected = scan_.fileCured = scan_.fileRenamed = scan_.fileDeleted = false;
  scan_.lastCuredVirus.reset();
  scan_.cureRepeatCount = 0;

  PassesOverFile passes(engine_, name);
  // Points to a local for HandleRepeatedVirus, which is reached only from within a pass. It must
  // not be used after this method returns.
  passes_ = &passes;
  heldReport_.clear();
  bool cured = false;
  for (int pass = 0; pass < MAX_SCAN_PASSES; ++pass) {
    const ScanVerdict verdict = ScanPass(name);
    CloseScanFile(engine_);
    // Another program changed the file before this one could cure it: what it holds now is scanned.
    if (std::exchange(scanAgain_, false)) continue;
    if (verdict != ScanVerdict::CURED) {
      const bool kept = passes.Keep();
      // Comes before any error is told: it empties the held lines, so what TellCureError reports
      // is written at once and follows them.
      WriteHeldReport(kept);
      // A dropper's rename or deletion is put back with the rest of the change.
      cured = cured || verdict == ScanVerdict::REMOVED;
      curesHeld_ = kept && cured;
      // When the change is not kept, the cures are lost even if the last pass was clean. The
      // verdict then becomes INFECTED, and the row's text about a cure is overwritten with the
      // error.
      if (kept || !cured) return verdict;
      scan_.cureErrorText = WRITE_FAILED_TEXT;
      return TellCureError();
    }
    cured = true;
  }
  // All passes are used up and the last one still cured or had to start again. The lines about
  // cures are dropped, those about viruses found are written, and the file is put back.
  WriteHeldReport(false);
  scan_.cureErrorText = TrimLeft(MULTIPLE_INFECTION_TEXT);
  const ScanVerdict verdict = TellCureError();
  ReportPrintf(passes.PutBack());
  return verdict;
}

ScanVerdict ScanHost::ScanPass(std::string_view name) {
  const std::string& path = context_.run.progressPath;
  if (!OpenScanFile(engine_, name)) return ReportUnscanned(path + InUseText(name));
  const int32_t length = engine_.files.HostFileLength(scan_.scanFileHandle);
  if (length < 0) return ReportUnscanned(path + INVALID_SIZE_TEXT);
  // A file that was empty from the start is passed over without a report line. One that is empty
  // after an infection has nothing left to scan and counts as clean, so ScanFoundFile gives CURED.
  if (length == 0) return infected_ ? ScanVerdict::CLEAN : ScanVerdict::NOT_SCANNED;

  // ConfirmNamedCure sets it only when a named cure asks, so an answer from an earlier pass must
  // not linger.
  namedCureWanted_ = false;
  const NamedCureOutcome named = RunNamedCures(engine_, name);
  if (named.result != NAMED_CURE_NOT_THIS) return TellNamedResult(named.result);
  if (named.openFailed) return ReportUnscanned(path + InUseText(name));

  const SignatureScan signatures = ScanOpenFileForSignatures(engine_, name);
  if (signatures == SignatureScan::UNREADABLE) return ReportUnscanned((path + ": ").append(READ_FAILED_TEXT));
  // ReportVirusFound has left the verdict here, as its own bool cannot tell REMOVED from INFECTED.
  return signatures == SignatureScan::VIRUS_FOUND ? signatureVerdict_ : ScanVerdict::CLEAN;
}

ScanVerdict ScanHost::ReportUnscanned(const std::string& message) {
  Report(
      [this, message, time = context_.report.Now()] { context_.report.WriteMessageRecord(message, time); });
  return ScanVerdict::NOT_SCANNED;
}

ScanVerdict ScanHost::TellNamedResult(NamedCureResult result) {
  if (result == NAMED_CURE_CURED) {
    SetCuredResult(CLEANED_TEXT, "File is cleaned.");
    return ScanVerdict::CURED;
  }
  // Asked before the general failure, so that a file changed by another program is scanned again
  // and not called corrupt.
  if (result == NAMED_CURE_FAILED && TakeChangedSinceScan(engine_)) return TellChangedSinceScan();
  if (result == NAMED_CURE_FAILED) {
    SetResult("Vaccination Error : File is corrupt.", VACCINATION_ERROR_REPORTED);
    return ScanVerdict::INFECTED;
  }
  // A refusal has been told already.
  return namedCureWanted_ ? TellNoVaccine() : ScanVerdict::INFECTED;
}

// The infection is recorded first because the alert shows the run's event. The file is closed
// before the question and the cure, which goes by the path and not by the open handle.
bool ScanHost::ReportVirusFound(std::string_view path, uint16_t virusNumber) {
  RecordInfection(engine_.data.GetVirusName(virusNumber));
  CloseScanFile(engine_);
  signatureVerdict_ = AskWhetherToCure() ? CureFileByVirusNumber(path, virusNumber) : ScanVerdict::INFECTED;
  return signatureVerdict_ == ScanVerdict::CURED;
}

// The answer is kept so that TellNamedResult can tell a refusal, whose text is already set, from a
// wanted cure that was not to be had.
bool ScanHost::ConfirmNamedCure(std::string_view virusName) {
  RecordInfection(virusName);
  namedCureWanted_ = AskWhetherToCure();
  return namedCureWanted_;
}

// Clears the error texts of the virus before, which TellCureError would otherwise give as the
// reason for this one.
void ScanHost::RecordInfection(std::string_view virusName) {
  ScanRunState& run = context_.run;
  infected_ = true;
  scan_.cureErrorText.clear();
  removalError_ = {};
  run.eventFile = run.progressPath;
  run.eventVirus = virusName;
  // A record held back behind a cure still gives the time when the virus was found.
  Report([this, file = run.eventFile, virus = run.eventVirus, time = context_.report.Now()] {
    context_.report.WriteScanRecord(file, virus, time);
  });
}

// With pause and vaccination on, the user's answer decides; with vaccination alone, the preset
// does. With vaccination off, the alert only tells and the result is a refusal. On false the
// result text has been set, so callers need add none.
bool ScanHost::AskWhetherToCure() {
  const ScanSettings& settings = context_.settings;
  if (settings.scanWithPause)
    context_.window.SendScanMessage(WM_SCAN_VIRUS_ALERT, settings.vaccinate ? 1 : 0);
  if (settings.vaccinate && context_.run.alertAnswer == AlertAnswer::CURE) return true;

  if (settings.scanWithPause && !settings.vaccinate) {
    SetResult("Not Vaccinated - Vaccinate Option is Disabled",
              "Not Vaccinated - Vaccinate Option was Disabled");
  } else {
    const std::string_view text =
        settings.vaccinate ? "Not Vaccinated - User Aborted." : "Not Vaccinated - Vaccinate Option Disabled.";
    SetResult(text, text);
  }
  return false;
}

ScanVerdict ScanHost::CureFileByVirusNumber(std::string_view name, uint16_t virusNumber) {
  // The first cure of a virus gives 0, the second in a row 1, so DROPPER_REPEATS is reached at the
  // 51st. It has to be worked out before lastCuredVirus is reset below.
  scan_.cureRepeatCount = scan_.lastCuredVirus == virusNumber ? scan_.cureRepeatCount + 1 : 0;
  const CureOutcome outcome = CureKnownVirus(engine_, name, virusNumber);
  // Only a cure that was made can come back; one that failed, or found the file changed, starts the count
  // anew.
  scan_.lastCuredVirus.reset();
  if (outcome == CureOutcome::CURED) scan_.lastCuredVirus = virusNumber;
  if (outcome == CureOutcome::NO_VACCINE) return TellNoVaccine();
  if (outcome == CureOutcome::FAILED && TakeChangedSinceScan(engine_)) return TellChangedSinceScan();
  if (outcome == CureOutcome::FAILED) return TellCureError();

  // The engine may call HandleOverwrittenFile during the cure, which sets these flags. REMOVED
  // then ends the passes, where CURED would have the next one look for a file that is no longer
  // under its name.
  const auto isRemoved = [this] { return scan_.fileRenamed || scan_.fileDeleted; };
  if (scan_.cureRepeatCount >= DROPPER_REPEATS && !isRemoved()) return HandleRepeatedVirus(name);
  const std::string_view removal = scan_.fileDeleted ? DROPPER_DELETED_TEXT : DROPPER_RENAMED_TEXT;
  const std::string_view text = isRemoved() ? removal : CLEANED_TEXT;
  SetCuredResult(text, text);
  return isRemoved() ? ScanVerdict::REMOVED : ScanVerdict::CURED;
}

// Its cures have only changed a file that still has the virus, and it goes as a dropper as it was found.
ScanVerdict ScanHost::HandleRepeatedVirus(std::string_view name) {
  // Put back before the file is renamed or deleted, so that this befalls the file as it was found.
  // The text is kept to be reported last, below the result.
  const std::string_view putBack = passes_->PutBack();
  // With the list emptied here, the result below is written at once and not held as a cure.
  WriteHeldReport(false);
  const bool removed = HandleOverwrittenFile(name);
  if (removed) {
    const std::string_view text = scan_.fileDeleted ? DROPPER_DELETED_TEXT : DROPPER_RENAMED_TEXT;
    SetResult(text, text);
  } else {
    TellCureError();
  }
  ReportPrintf(putBack);
  return removed ? ScanVerdict::REMOVED : ScanVerdict::INFECTED;
}

bool ScanHost::HandleOverwrittenFile(std::string_view path) {
  ScanRunState& run = context_.run;
  // Preset for each question, so a Delete chosen for an earlier file does not carry over. Without
  // a pause the file is renamed.
  run.dropperAnswer = DropperAnswer::RENAME;
  if (context_.settings.scanWithPause) {
    run.dropperText = Format("The file %s is infected by a Dropper virus!\nWhat would you like to do?",
                             std::string(path).c_str());
    context_.window.SendScanMessage(WM_SCAN_DROPPER_ALERT, 0);
  }
  const bool isDeletion = run.dropperAnswer == DropperAnswer::DELETE;
  // Only the chosen action is tried: a failed deletion does not fall back to renaming.
  scan_.fileDeleted = isDeletion && engine_.files.HostDeleteFile(path);
  scan_.fileRenamed = !isDeletion && RenameOverwrittenFile(engine_.files, path);
  if (scan_.fileDeleted || scan_.fileRenamed) return true;
  removalError_ = isDeletion ? "Unable to delete the file." : "Unable to rename the file.";
  return false;
}

// The line is copied because the write may run long after the caller's text is gone. It is passed
// as an argument and not as the format, so a percent sign in it is printed as it stands.
void ScanHost::ReportPrintf(std::string_view line) {
  Report([this, text = std::string(TrimLeft(line))] {
    context_.report.ReportPrintf("\r\n\t    %s", text.c_str());
  });
}

// The record has named the file already.
void ScanHost::ReportPrintfWithPath(std::string_view /*path*/, std::string_view line) { ReportPrintf(line); }

// The row and the report may word the same result differently. The row's text changes at once,
// even while the report's line is held.
void ScanHost::SetResult(std::string_view actionText, std::string_view reported) {
  context_.run.actionText = actionText;
  Report([this, result = std::string(reported)] { context_.report.WriteResult(result); });
}

// Within the passes' change, whose end may yet put the cure back.
void ScanHost::SetCuredResult(std::string_view actionText, std::string_view reported) {
  context_.run.actionText = actionText;
  // Adding to the list is what makes Report hold every later line.
  heldReport_.push_back(
      {[this, result = std::string(reported)] { context_.report.WriteResult(result); }, true});
}

// Say A is found and cured, then B. A's record is written at once, while A's cure, B's record and
// B's cure are held. If the change is kept, all three follow in order; if not, only B's record
// does.
void ScanHost::Report(std::function<void()> write) {
  if (heldReport_.empty()) return write();
  heldReport_.push_back({std::move(write), false});
}

void ScanHost::WriteHeldReport(bool curesHold) {
  // The list is taken out whole before anything is written, which leaves heldReport_ empty and
  // ends the holding.
  for (const HeldReport& held : std::exchange(heldReport_, {})) {
    if (curesHold || !held.isCure) held.write();
  }
}

// The INFECTED returned here does not end the file: the loop sees scanAgain_ first and starts
// another pass, which counts towards MAX_SCAN_PASSES.
ScanVerdict ScanHost::TellChangedSinceScan() {
  SetResult(FILE_CHANGED_TEXT, FILE_CHANGED_TEXT);
  scanAgain_ = true;
  return ScanVerdict::INFECTED;
}

ScanVerdict ScanHost::TellNoVaccine() {
  const std::string text = "Vaccine not available for this virus";
  SetResult(text, text + ".");
  ReportPrintf(scan_.cureErrorText);
  return ScanVerdict::INFECTED;
}

// The reason is chosen in rising order: the engine's text, then removalError_, then the lack of
// room. When the lack of room comes with an empty text, the row says just "Vaccination Error" and
// no reason is added to the report.
ScanVerdict ScanHost::TellCureError() {
  if (!removalError_.empty()) scan_.cureErrorText = removalError_;
  // Nor is a machine folder with no room for the cure's undo record, which is said once.
  const std::optional<std::string> noRoom = engine_.files.HostNoRoomForChange();
  if (noRoom) scan_.cureErrorText = *noRoom;
  // A cure that the package lacks is no fault of the file, and the row says so.
  const bool showsReason = scan_.cureErrorText == CURE_PROCEDURE_MISSING_TEXT || (noRoom && !noRoom->empty());
  SetResult(showsReason ? Format("Vaccination Error : %s", scan_.cureErrorText.c_str()) : "Vaccination Error",
            VACCINATION_ERROR_REPORTED);
  if (!noRoom || !noRoom->empty()) ReportPrintf(scan_.cureErrorText);
  return ScanVerdict::INFECTED;
}

}  // namespace kavalon::mirrow
