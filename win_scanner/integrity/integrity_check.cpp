#include "win_scanner/integrity/integrity_check.h"

#include "base/format.h"

namespace kavalon::mirrow {
namespace {

constexpr std::string_view RECONSTRUCTED_TEXT = "File is reconstructed.";
constexpr std::string_view RECONSTRUCTION_ERROR_TEXT = "Reconstruction error.";

bool IsFoundClean(ScanVerdict verdict) {
  return verdict == ScanVerdict::CLEAN || verdict == ScanVerdict::CURED;
}

void RecordModification(const ScanContext& context) {
  ScanRunState& run = context.run;
  ++run.modified;
  run.eventFile = run.progressPath;
  run.eventVirus = "** Unknown **";
  run.actionText.clear();
  context.report.WriteScanRecord(run.eventFile, std::nullopt);
}

// Putting the recorded program back is no cure of a virus, so it does not wait for Vaccinate. The answer is
// the previous one of the scan, so that a question closed without a button is answered as the last was.
ModifiedAnswer DecideOnModification(const ScanContext& context) {
  if (!context.settings.scanWithPause) return ModifiedAnswer::RECONSTRUCT;
  ScanRunState& run = context.run;
  run.modifiedText = Format("%s is modified\nWhat would you like to do?", run.progressPath.c_str());
  context.window.SendScanMessage(WM_SCAN_MODIFIED_ALERT, 0);
  return run.modifiedAnswer;
}

// Whatever was found in the file before, its row, the counters and the report say what became of it.
void Reconstruct(const ScanContext& context, KnownFile& file) {
  const bool reconstructed = file.Reconstruct(FileTimeRule::RENEW);
  const std::string_view result = reconstructed ? RECONSTRUCTED_TEXT : RECONSTRUCTION_ERROR_TEXT;
  context.report.WriteResult(result);
  context.run.actionText = result;
  if (reconstructed) ++context.run.reconstructed;
}

// Where a virus was found, the row keeps its name, and what was done about it unless the file is put back.
void HandleReconstructable(const ScanContext& context, KnownFile& file, ScanVerdict verdict) {
  const bool isOwnEvent = verdict == ScanVerdict::CLEAN;
  if (isOwnEvent) RecordModification(context);
  const ModifiedAnswer answer = DecideOnModification(context);
  if (answer == ModifiedAnswer::RECONSTRUCT) {
    Reconstruct(context, file);
    return;
  }
  const bool updated = answer == ModifiedAnswer::UPDATE && IsFoundClean(verdict) && file.Update();
  if (isOwnEvent) context.run.actionText = updated ? "CheckSum updated" : "File is Skipped";
}

void CheckFileIntegrity(const ScanContext& context, ScanHost& host, KnownFile& file) {
  const bool wasUnchanged = file.Compare() == FileCondition::INTACT;
  if (wasUnchanged && context.settings.normalScanType == ScanType::MODIFIED_FILES) return;

  // The scan also reports a file that cannot be opened or has no valid size.
  const ScanVerdict verdict = host.ScanFoundFile(file.Name());
  if (verdict == ScanVerdict::NOT_SCANNED || verdict == ScanVerdict::REMOVED) return;
  if (wasUnchanged) {
    if (verdict == ScanVerdict::CLEAN) return;
    file.Forget();
  }
  if (file.Compare() != FileCondition::CHANGED) return;

  if (file.CanReconstruct()) {
    HandleReconstructable(context, file, verdict);
  } else if (IsFoundClean(verdict)) {
    file.Update();
  }
}

}  // namespace

void ScanTrackedFile(const ScanContext& context, ScanHost& host, FileRecords& records,
                     std::string_view name) {
  if (std::optional<KnownFile> known = records.FindFileRecord(name)) {
    CheckFileIntegrity(context, host, *known);
  } else if (IsFoundClean(host.ScanFoundFile(name))) {
    records.Add(name);
  }
}

}  // namespace kavalon::mirrow
