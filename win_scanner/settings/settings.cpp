/*
 * Places the package's files on the program's drive and makes report names absolute, keeping a
 * drive that the name gives.
 */
#include "win_scanner/settings/settings.h"

#include <utility>

namespace kavalon::mirrow {

PackagePaths::PackagePaths(std::string programPath) : program_(std::move(programPath)) {}

std::string PackagePaths::ReportPath(std::string_view reportFileName) const {
  const std::optional<int> namedDrive = DriveOf(reportFileName);
  const std::string_view path = reportFileName.substr(namedDrive ? 2 : 0);
  const std::string drive = namedDrive ? std::string(reportFileName.substr(0, 2)) : OnProgramDrive("C:");
  const bool fromRoot = path.starts_with('\\') || path.starts_with('/');
  // With the program on D, "A.LOG" gives "D:\KAVALON\A.LOG", "\LOGS\A.LOG" gives "D:\LOGS\A.LOG",
  // and "E:A.LOG" gives "E:\KAVALON\A.LOG".
  return drive + (fromRoot ? "" : "\\KAVALON\\") + std::string(path);
}

std::string PackagePaths::OnProgramDrive(std::string path) const {
  // Overwrites the first character, so the path must begin with a drive letter.
  path.front() = DriveLetter(Drive());
  return path;
}

}  // namespace kavalon::mirrow
