/*
 * Turns the unfinished changes that Dos hands over into text for the report and for a message box.
 */
#include "dos_scanner/scan/restored_files.h"

#include "engine/cures/file_change.h"

namespace kavalon::tarnby {

RestoredFileLines TakeRestoredFileLines(Dos& dos) {
  RestoredFileLines lines;
  for (const UnfinishedChange& change : dos.TakeUnfinishedChanges()) {
    lines.report.push_back(UnfinishedChangeLine(change.path, change.isPutBack, change.isChangedSince));
    // Each change adds two lines here but one to the report, so three changes give six and three.
    lines.box.push_back(change.path);
    lines.box.emplace_back(UnfinishedChangeText(change.isPutBack, change.isChangedSince));
  }
  return lines;
}

void TellRestoredFiles(ScanTools& tools) {
  // The loop keeps the whole temporary alive through its report member. The box lines are not used
  // here.
  for (const std::string& line : TakeRestoredFileLines(tools.dos).report) PrintAndReport(tools.engine, line);
}

}  // namespace kavalon::tarnby
