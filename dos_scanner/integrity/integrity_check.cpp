/*
 * Decides whether a tracked file goes to the engine and what then happens to its record.
 * ScanTrackedFile parts new files from known ones, CheckFileIntegrity compares a known one with
 * its record, and HandleModification settles a change in a file that passed the scan. The engine
 * leaves its findings in the shared state behind tools_, from which ScanWithEngine builds a
 * Verdict straight after each scan, before the next file overwrites it.
 */
#include "dos_scanner/integrity/integrity_check.h"

#include "base/format.h"
#include "engine/scan/file_scan.h"
#include "textui/controls/message_box.h"
#include "textui/help/help.h"

namespace kavalon::tarnby {

void IntegrityCheck::ScanTrackedFile(FileRecords& records, std::string_view name) {
  if (std::optional<KnownFile> known = records.FindFileRecord(name)) {
    CheckFileIntegrity(*known);
    return;
  }
  // Even a cured file waits for the next walk, which shows whether it stays clean.
  const Verdict verdict = ScanWithEngine(name);
  if (verdict.isClean && !verdict.wasInfected) records.Add(name);
}

// Compares twice: first to see whether a scan is needed, then after it, because a cure may have
// changed the file in the meantime. Only a file that still differs then counts as modified.
void IntegrityCheck::CheckFileIntegrity(KnownFile& file) {
  const FileCondition condition = file.Compare();
  if (condition == FileCondition::INVALID_SIZE) {
    ReportInvalidSize(file.Name());
    return;
  }
  if (condition == FileCondition::INTACT && !forceRescan_) return;

  // The engine also reports a file that cannot be opened.
  const Verdict verdict = ScanWithEngine(file.Name());
  if (condition == FileCondition::INTACT) {
    if (!verdict.wasInfected) return;
    // The file matched its record and yet held a virus, so the record describes an infected file
    // and cannot serve as a reference.
    file.Forget();
  }
  // The record of a file that is still infected may hold its only clean head and tail.
  if (verdict.isClean && file.Compare() == FileCondition::CHANGED) HandleModification(file);
}

// Where nothing can be reconstructed, the change goes into the record without a message or a
// question. SKIP does neither, so the old record stays and the next walk meets the same
// difference.
void IntegrityCheck::HandleModification(KnownFile& file) {
  Choice choice = Choice::UPDATE;
  if (file.CanReconstruct()) {
    ReportModification(file.Name());
    choice = AskAboutModification(file.Name());
  }
  if (choice == Choice::RECONSTRUCT) Reconstruct(file);
  if (choice == Choice::UPDATE) file.Update();
}

// Infection shows as a rise in the running count, say from 4 to 5, and remains true after a cure.
// A file that could not be opened, or whose macro check was skipped, is not isClean even if no
// virus was found, which keeps it out of the records.
IntegrityCheck::Verdict IntegrityCheck::ScanWithEngine(std::string_view name) {
  const ScanState& scan = tools_.scan;
  const uint32_t infectedBefore = scan.infectedFileCount;
  tools_.prompts.cureRefused = false;
  ScanFileForViruses(tools_.engine, name);
  tools_.output.ShowScanStatistics();
  const bool virusLeft = tools_.prompts.cureRefused || scan.stillInfected || scan.stopRescan;
  const bool examined = !scan.scanOpenFailed && !tools_.macro.virusCheckSkipped;
  return {.wasInfected = scan.infectedFileCount != infectedBefore, .isClean = examined && !virusLeft};
}

void IntegrityCheck::ReportInvalidSize(const std::string& name) {
  OutputOperations& output = tools_.output;
  // The engine has not seen this file, so the flag is still that of the one before.
  tools_.scan.pathLineWritten = false;
  PrintPathLine(tools_.engine, name);
  output.WindowPrintf("\n Scanning error: File is corrupt (Too Big)");
  output.ReportPrintfWithPath(name, INVALID_SIZE_TEXT);
}

void IntegrityCheck::ReportModification(const std::string& name) {
  OutputOperations& output = tools_.output;
  ++tools_.statistics.modifiedFileCount;
  output.ReportPrintfWithPath(name, "  File is modified.");
  PrintPathLine(tools_.engine, name);
  output.WindowPrintf("\n Detected modification!");
  output.ShowScanStatistics();
}

// With cureViruses the button numbers match Choice, so button 1 becomes UPDATE; NO_BUTTON and
// numbers above 2 become SKIP. Without it the box only informs, and the answer is SKIP whatever is
// pressed.
IntegrityCheck::Choice IntegrityCheck::AskAboutModification(const std::string& name) {
  const EngineSettings& settings = tools_.engineSettings;
  if (!settings.cureViruses && !settings.promptBeforeAction) return Choice::SKIP;

  MessageBoxSpec box = {.messageLines = {Format("  %s is modified  ", name.c_str())},
                        .messageButtons = {OK_BUTTON, HELP_BUTTON}};
  if (settings.cureViruses)
    box.messageButtons = {"  Reconstruct ", "    Update    ", "     Skip     ", HELP_BUTTON};
  const HelpContext help(ui_, "DetectedFile");
  const int button = TextMessageBox(ui_, box);
  if (!settings.cureViruses || button == NO_BUTTON || button > static_cast<int>(Choice::SKIP))
    return Choice::SKIP;
  return static_cast<Choice>(button);
}

void IntegrityCheck::Reconstruct(KnownFile& file) {
  const bool reconstructed = file.Reconstruct(FileTimeRule::KEEP);
  if (reconstructed) ++tools_.statistics.reconstructedFileCount;
  const char* result = reconstructed ? "File is reconstructed." : "Reconstruction error.";
  OutputOperations& output = tools_.output;
  output.ReportPrintf(Format("\r\nResult : %s", result));
  output.WindowPrintf(Format("\n %s", result));
  output.ShowScanStatistics();
}

}  // namespace kavalon::tarnby
