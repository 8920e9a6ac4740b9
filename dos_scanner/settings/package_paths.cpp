/*
 * Works out the package's paths by probing the disk. FindInstallDrive chooses a drive, the
 * directory on it is tried first, and the INI file and the reports fall back separately to the
 * program's own directory. Nothing is created here, and the INI path may name a file that does not
 * exist yet.
 */
#include "dos_scanner/settings/package_paths.h"

#include "base/dos_path.h"
#include "platform/dos/files.h"

namespace kavalon::tarnby {
namespace {

// Drives are numbered from A as 0, so E is 4.
constexpr int LAST_INSTALL_DRIVE = 'E' - 'A';
constexpr std::string_view INI_FILE_NAME = "TARNBY.INI";
constexpr std::string_view HELP_FILE_NAME = "TARNBY.HLP";

std::string PackageDirectoryOn(int drive) { return RootOf(drive) + "KAVALON\\"; }

}  // namespace

bool IsCdRomDrive(const Dos& dos, int drive) { return dos.TypeOfDrive(drive) == DriveType::CD_ROM; }

int FindInstallDrive(Dos& dos) {
  for (int drive = DRIVE_C; drive <= LAST_INSTALL_DRIVE; ++drive) {
    if (!IsCdRomDrive(dos, drive) && PathExists(dos, PackageDirectoryOn(drive) + "TARNBY.EXE")) return drive;
  }
  // This drive need not hold the package, which is why LocatePackage still checks what it finds
  // there.
  return dos.CurrentDrive();
}

PackagePaths LocatePackage(Dos& dos, std::string_view programPath) {
  PackagePaths paths;
  paths.programDirectory = DirectoryOf(programPath);
  // "C:\TOOLS\" loses its last backslash, but a root keeps it: "C:" alone would mean the current
  // directory of that drive.
  if (paths.programDirectory.ends_with('\\') && !IsRoot(paths.programDirectory)) {
    paths.programDirectory.pop_back();
  }
  paths.reportDirectory = PackageDirectoryOn(FindInstallDrive(dos));
  paths.tempFilePath = JoinPath(paths.reportDirectory, "TARNBY.TMP");
  paths.iniFilePath = JoinPath(paths.reportDirectory, INI_FILE_NAME);
  if (!PathExists(dos, paths.iniFilePath))
    paths.iniFilePath = JoinPath(paths.programDirectory, INI_FILE_NAME);
  if (!IsDirectory(dos, paths.reportDirectory)) paths.reportDirectory = paths.programDirectory;
  if (!PathExists(dos, paths.helpFilePath) && !PathExists(dos, HELP_FILE_NAME)) {
    paths.helpFilePath = JoinPath(paths.programDirectory, HELP_FILE_NAME);
  }
  return paths;
}

}  // namespace kavalon::tarnby
