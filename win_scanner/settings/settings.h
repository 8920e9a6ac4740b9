// What MIRROW.INI and OSTREL.INI hold, and where the package's files lie. Texts are in the ANSI code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/dos_path.h"

namespace kavalon::mirrow {

// The package's files are in \KAVALON on the drive that the program was started from.
class PackagePaths {
 public:
  explicit PackagePaths(std::string programPath);

  const std::string& Program() const { return program_; }
  int Drive() const { return DriveOf(program_).value_or(DRIVE_C); }
  std::string MirrowIni() const { return OnProgramDrive("C:\\KAVALON\\Mirrow.INI"); }
  std::string OstrelIni() const { return OnProgramDrive("C:\\KAVALON\\Ostrel.Ini"); }
  std::string DefaultScanReport() const { return OnProgramDrive("C:\\KAVALON\\Mirrow.LOG"); }
  std::string DefaultOnlineReport() const { return OnProgramDrive("C:\\KAVALON\\Report.LOG"); }
  std::string LastScanReport() const { return OnProgramDrive("C:\\Kavalon\\Mirrow.Tmp"); }
  std::string IntegrityControlFile() const { return OnProgramDrive("C:\\KAVALON\\KAVALON.CDI"); }
  // The data and help files travel with the program, wherever it is.
  std::string BesideProgram(std::string_view name) const { return JoinPath(DirectoryOf(program_), name); }

  // The absolute path of a report file name from the settings. A relative name lies in \KAVALON, so that
  // it means the same file whatever directory a scan has reached.
  std::string ReportPath(std::string_view reportFileName) const;

 private:
  std::string OnProgramDrive(std::string path) const;

  std::string program_;
};

// In the order in which the entries were added.
using SettingsList = std::vector<std::string>;

enum class ScanType {
  MODIFIED_FILES,  // Normal Scanning
  ALL_FILES,       // Enhanced Scanning
};

struct ScanSettings {
  bool vaccinate = true;
  bool scanWithPause = true;
  ScanType normalScanType = ScanType::MODIFIED_FILES;
  bool generateReport = true;
  bool maintainHistory = true;
  std::string reportFileName;  // as the user gave it; PackagePaths::ReportPath says where it is
  int sizeLimitInKb = 100;
  SettingsList includeFileSpecs;
  SettingsList excludeFilePaths;
};

enum class OnlineOperation { DENY_ACCESS, CURE };

// The monitor's settings.
struct OnlineSettings {
  OnlineOperation operation = OnlineOperation::CURE;
  bool prompt = true;
  bool generateReport = true;
  std::string reportFileName;
  int reportFileSizeInKb = 100;
};

}  // namespace kavalon::mirrow
