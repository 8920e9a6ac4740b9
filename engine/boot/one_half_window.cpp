/*
 * Formats the figures of a decryption and hands them to the host, which does the drawing. The
 * constructor opens the window, AskToStart puts the question and lays out the progress lines, and
 * ShowProgress then overwrites the numbers in them. If the window did not open, the question is
 * still asked but no progress is drawn.
 */
#include "engine/boot/one_half_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"

namespace kavalon {
namespace {

constexpr int PROGRESS_STEPS = 48;
constexpr int TRACK_ROW = 5;
constexpr int TRACK_COLUMN = 6;
constexpr int PERCENT_ROW = 6;
constexpr int PERCENT_COLUMN = 12;
// The title and the three figures. The two ornamental lines stay out of the report.
constexpr size_t REPORTED_LINES = 4;

}  // namespace

DecryptionWindow::DecryptionWindow(const BootCure& cure, DiskGeometry area)
    : host_(cure.host), totalSectors_(int64_t{area.cylinders} * area.heads * area.sectorsPerTrack) {
  const std::vector<std::string> lines = {
      "Hard disk decryption statistics ",
      Format(" Total encrypted Cylinders :%4d  ", area.cylinders),
      Format(" Heads per Cylinder        :%4d  ", area.heads),
      Format(" Sectors per Cylinder      :%4d  ", area.sectorsPerTrack),
      "-*-*-*-*-*-*-*-",
      "-*-*-*-",
  };
  open_ = host_.OpenDecryptionWindow(" Decrypting ", lines);
  for (size_t i = 0; open_ && i < REPORTED_LINES; ++i) cure.engine.output.ReportPrintf(lines[i]);
}

DecryptionWindow::~DecryptionWindow() {
  if (open_) host_.CloseDecryptionWindow();
}

bool DecryptionWindow::AskToStart(bool resuming) {
  std::vector<std::string> lines = {"One-Half virus has encrypted data in of your hard disk.",
                                    " Decryption of this may take some time. ",
                                    "  Do you want start decryption now?  "};
  if (resuming) lines.insert(lines.begin(), "{ Resuming decryption from the last Power-Off }");
  if (!host_.AskDecryptDisk(lines)) return false;
  // Placeholders as wide as the numbers that ShowProgress later prints at the same row and column.
  Print(TRACK_ROW, TRACK_COLUMN, "Cylinder [****]  Head [***]");
  Print(PERCENT_ROW, PERCENT_COLUMN, "  0% Complete.");
  return true;
}

void DecryptionWindow::ShowProgress(SectorAddress track, int64_t sectorsDone) {
  // With 96,000 sectors a step is 2,000, so the next drawing comes at 2,001 sectors or more past
  // the last. The minimum of 1 serves areas of fewer than 48 sectors. The last figure drawn can
  // therefore stay below 100.
  if (sectorsDone - lastShown_ <= std::max<int64_t>(totalSectors_ / PROGRESS_STEPS, 1)) return;
  lastShown_ = sectorsDone;
  // Multiplied first, because the division drops the fraction: 48,000 of 96,000 sectors gives 50.
  Print(PERCENT_ROW, PERCENT_COLUMN, Format("%3d", static_cast<int>(sectorsDone * 100 / totalSectors_)));
  Print(TRACK_ROW, TRACK_COLUMN, Format("Cylinder [%4d]  Head [%3d]", track.cylinder, track.head));
}

void DecryptionWindow::Print(int row, int column, std::string_view text) {
  if (open_) host_.ShowDecryptionProgress(row, column, text);
}

}  // namespace kavalon
