// Where the scanner keeps its files: in \KAVALON on the install drive, and failing that beside the program.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace kavalon::tarnby {

struct PackagePaths {
  std::string programDirectory;
  std::string reportDirectory;
  std::string iniFilePath;
  std::string tempFilePath;
  std::string helpFilePath = "C:\\KAVALON\\TARNBY.HLP";
};

bool IsCdRomDrive(const Dos& dos, int drive);
// The first of C: to E: that holds the package, else the current drive.
int FindInstallDrive(Dos& dos);

// Probes drives that may not be ready, so critical errors should be ignored meanwhile.
PackagePaths LocatePackage(Dos& dos, std::string_view programPath);

}  // namespace kavalon::tarnby
