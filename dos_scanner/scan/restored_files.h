// The files that a drive has put back, at its first use, as they were before a change that a program could
// not finish, and those that it could not.
#pragma once

#include <string>
#include <vector>

#include "dos_scanner/scan/scan_tools.h"

namespace kavalon::tarnby {

// For each file put back, or not, since the last call: the line for the report, and the two lines of a box,
// where a long path would not leave the text room on one.
struct RestoredFileLines {
  std::vector<std::string> report;
  std::vector<std::string> box;
};
RestoredFileLines TakeRestoredFileLines(Dos& dos);

// Says them in the scan window and the report, before the scan goes on.
void TellRestoredFiles(ScanTools& tools);

}  // namespace kavalon::tarnby
