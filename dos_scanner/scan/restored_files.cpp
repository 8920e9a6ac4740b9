#include "dos_scanner/scan/restored_files.h"

#include "engine/cures/file_change.h"

namespace kavalon::tarnby {

std::vector<std::string> TakeRestoredFileLines(Dos& dos) {
  std::vector<std::string> lines;
  for (const std::string& path : dos.TakeRestoredFiles()) lines.push_back(RestoredFileLine(path));
  return lines;
}

void TellRestoredFiles(ScanTools& tools) {
  for (const std::string& line : TakeRestoredFileLines(tools.dos)) PrintAndReport(tools.engine, line);
}

}  // namespace kavalon::tarnby
