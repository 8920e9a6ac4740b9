/*
 * Builds the whole text of an INI file in memory, with the sections and keys that the reader looks
 * for, and replaces the file in one call, whose result the caller gets. Whatever else the old file
 * held, such as remarks or unknown keys, is not carried over. Lines are put together with a plain
 * \n and get their DOS line ends just before writing.
 */
#include "base/format.h"
#include "base/text.h"
#include "platform/dos/files.h"
#include "win_scanner/settings/configuration.h"

namespace kavalon::mirrow {
namespace {

// SettingsToken::IsYes goes by the first letter, so these words read back as the same value.
const char* YesNo(bool value) { return value ? "Yes" : "No"; }

}  // namespace

bool WriteMirrowIni(const Package& package, const ScanSettings& scan) {
  std::string text = "[Vaccination]\n";
  text += Format("   Vaccinate = %s\n", YesNo(scan.vaccinate));
  text += Format("   ScanWithPause = %s\n", YesNo(scan.scanWithPause));
  // The word brings a \n of its own, so that a blank line follows and closes the section.
  text +=
      Format("   NormalScanType = %s\n", scan.normalScanType == ScanType::ALL_FILES ? "All\n" : "Modified\n");

  text += "[Report]\n";
  text += Format("   GenerateReport = %s\n", YesNo(scan.generateReport));
  text += Format("   MaintainHistory = %s\n", YesNo(scan.maintainHistory));
  text += Format("   ReportFileName = %s\n", scan.reportFileName.c_str());
  text += Format("   SizeLimitInKB = %d\n\n", scan.sizeLimitInKb);

  text += "[Extentions]\n";
  for (const std::string& entry : scan.includeFileSpecs) {
    // One blank after the '=' is what ListEntry takes off again, so an entry that itself begins
    // with a blank comes back unchanged.
    text += Format("   IncludeFileSpec = %s\n", entry.c_str());
  }
  if (!scan.includeFileSpecs.empty()) text += '\n';

  text += "[Exceptions]\n";
  for (const std::string& entry : scan.excludeFilePaths) {
    text += Format("   ExcludeFilePath = %s\n", entry.c_str());
  }
  if (!scan.excludeFilePaths.empty()) text += '\n';
  return ReplaceWholeFile(package.dos, package.paths.MirrowIni(), WithDosLineEnds(text));
}

bool WriteOstrelIni(const Package& package, const OnlineSettings& online) {
  std::string text = "[OnLine]\n";
  text += Format("   Prompt = %s\n", YesNo(online.prompt));
  text +=
      Format("   Operation = %s\n", online.operation == OnlineOperation::CURE ? "Cure\n" : "DenyAccess\n");

  text += "[Report]\n";
  text += Format("   GenerateReport = %s\n", YesNo(online.generateReport));
  text += Format("   ReportFileName = %s\n", online.reportFileName.c_str());
  text += Format("   ReportFileSizeInKB = %d\n\n", online.reportFileSizeInKb);
  return ReplaceWholeFile(package.dos, package.paths.OstrelIni(), WithDosLineEnds(text));
}

}  // namespace kavalon::mirrow
