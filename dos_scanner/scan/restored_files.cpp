#include "dos_scanner/scan/restored_files.h"

#include "engine/cures/file_change.h"

namespace kavalon::tarnby {

RestoredFileLines TakeRestoredFileLines(Dos& dos) {
  RestoredFileLines lines;
  for (const std::string& path : dos.TakeRestoredFiles()) {
    lines.report.push_back(RestoredFileLine(path));
    lines.box.push_back(path);
    lines.box.emplace_back(RESTORED_FILE_TEXT);
  }
  return lines;
}

void TellRestoredFiles(ScanTools& tools) {
  for (const std::string& line : TakeRestoredFileLines(tools.dos).report) PrintAndReport(tools.engine, line);
}

}  // namespace kavalon::tarnby
