#include "base/format.h"
#include "platform/dos/files.h"
#include "win_scanner/settings/configuration.h"

namespace kavalon::mirrow {
namespace {

const char* YesNo(bool value) { return value ? "Yes" : "No"; }

// The monitor's reader depends on the CR of each line end.
std::string WithDosLineEnds(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

bool WriteSettingsFile(Dos& dos, const std::string& path, std::string_view text) {
  // The replacement would go through regardless of the attribute with which the user protects the file.
  const std::optional<FileStatus> status = dos.Status(path);
  if (status && (status->attributes & ATTRIBUTE_READ_ONLY)) return false;
  return ReplaceWholeFile(dos, path, WithDosLineEnds(text));
}

}  // namespace

bool WriteMirrowIni(const Package& package, const ScanSettings& scan) {
  std::string text = "[Vaccination]\n";
  text += Format("   Vaccinate = %s\n", YesNo(scan.vaccinate));
  text += Format("   ScanWithPause = %s\n", YesNo(scan.scanWithPause));
  text +=
      Format("   NormalScanType = %s\n", scan.normalScanType == ScanType::ALL_FILES ? "All\n" : "Modified\n");

  text += "[Report]\n";
  text += Format("   GenerateReport = %s\n", YesNo(scan.generateReport));
  text += Format("   MaintainHistory = %s\n", YesNo(scan.maintainHistory));
  text += Format("   ReportFileName = %s\n", scan.reportFileName.c_str());
  text += Format("   SizeLimitInKB = %d\n\n", scan.sizeLimitInKb);

  text += "[Extentions]\n";
  for (const std::string& entry : scan.includeFileSpecs) {
    text += Format("   IncludeFileSpec = %s\n", entry.c_str());
  }
  if (!scan.includeFileSpecs.empty()) text += '\n';

  text += "[Exceptions]\n";
  for (const std::string& entry : scan.excludeFilePaths) {
    text += Format("   ExcludeFilePath = %s\n", entry.c_str());
  }
  if (!scan.excludeFilePaths.empty()) text += '\n';
  return WriteSettingsFile(package.dos, package.paths.MirrowIni(), text);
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
  return WriteSettingsFile(package.dos, package.paths.OstrelIni(), text);
}

}  // namespace kavalon::mirrow
