/*
 * Takes one walk through a directory tree: WalkDirectories makes each directory current and calls
 * a step, which deals with the files there and returns the subdirectories to go down into. The
 * buttons are polled before each file of the plain step and once after every step, and the answers
 * gather in scanChoice_, which starts afresh in each directory. Walk then turns that choice into
 * the list of subdirectories that it hands back. A step other than the plain one is put together
 * from the same methods for listing, polling and filtering, which rely on the step's directory
 * being current.
 */
#include "dos_scanner/scan/tree_walk.h"

#include "dos_scanner/scan/restored_files.h"
#include "dos_scanner/settings/file_filters.h"
#include "engine/scan/file_scan.h"
#include "platform/dos/files.h"

namespace kavalon::tarnby {
namespace {

constexpr int INTERRUPTED_TICKS = 3;

void ReportUnreadable(ScanTools& tools, std::string_view directory) {
  PrintPathLine(tools.engine, directory);
  tools.output.ReportPrintf(directory);
  PrintAndReport(tools.engine, "  Error: Unable to read the directory.");
}

// A second choice in one directory adds to the first.
ScanChoice Combined(ScanChoice earlier, ScanChoice later) {
  // Two different skips, neither of them CANCEL, add up to SKIP_THIS_DIR: the remaining files and
  // the subdirectories are then both left alone. CANCEL outweighs whatever came before it, and
  // nothing that comes after can replace it.
  if (later == ScanChoice::NONE || earlier == ScanChoice::CANCEL) return earlier;
  if (earlier == ScanChoice::NONE || earlier == later || later == ScanChoice::CANCEL) return later;
  return ScanChoice::SKIP_THIS_DIR;
}

}  // namespace

bool TreeWalk::WalkDirectoryTree(std::string_view path) {
  return Walk(path, [this](const WalkedDirectory& directory) { return ScanDirectoryFiles(directory); });
}

bool TreeWalk::Walk(std::string_view path, const DirectoryStep& step) {
  ScanScreen& screen = tools_.output.Screen();
  const bool entered = WalkDirectories(
      dos_, path, [&](const WalkedDirectory& directory) -> std::optional<std::vector<std::string>> {
        screen.ShowCurrentPath(directory);
        // Both belong to one directory. A skip left standing would prune the next directory too,
        // and a step that lists nothing would inherit the last failure.
        scanChoice_ = ScanChoice::NONE;
        listingFailed_ = false;
        std::vector<std::string> subdirectories = step(directory);
        if (directory.depth == 0) startUnreadable_ = listingFailed_;
        // Also a tree without files can be cancelled, and so can the last file of all.
        PollScanInterrupt();
        // No list at all, unlike the empty list of a skip, is for ending the walk. The test of
        // scanChoice_ after the walk needs this: another directory would set the choice back to
        // NONE.
        if (scanChoice_ == ScanChoice::CANCEL || options_.noDescent) return std::nullopt;
        if (scanChoice_ == ScanChoice::SKIP_THIS_DIR || scanChoice_ == ScanChoice::SKIP_SUB_DIRS) {
          subdirectories.clear();
        }
        return subdirectories;
      });
  if (!entered) {
    ReportUnreadable(tools_, path);
    startUnreadable_ = true;
  }
  // A walk cut down by skips, or one that never got into its first directory, also returns true,
  // so the caller has to ask StartUnreadable as well.
  if (scanChoice_ != ScanChoice::CANCEL) return true;

  WindowRecord& tree = screen.ProgressWindow();
  WindowPrint(tree, tree.colours.highlight, "\n*** Interrupted ***");
  WaitTicks(ui_, INTERRUPTED_TICKS);
  return false;
}

std::vector<std::string> TreeWalk::ScanDirectoryFiles(const WalkedDirectory& directory) {
  std::optional<DirectoryListing> listing = ListCurrentDirectory();
  if (!listing) return {};
  for (const std::string& name : listing->files) {
    if (!PollScanInterrupt()) break;
    if (IsWanted(directory.path, name)) ScanFileAndCount(true, name);
  }
  return std::move(listing->subdirectories);
}

std::optional<DirectoryListing> TreeWalk::ListCurrentDirectory() {
  std::optional<DirectoryListing> listing =
      ListDirectory(dos_, options_.scanFileSpec.empty() ? "*.*" : options_.scanFileSpec);
  // A drive puts back what was left half changed on it when it is first used, as a listing uses it.
  TellRestoredFiles(tools_);
  // Walk reads this after the step, to tell a start that could not be read from one without files.
  listingFailed_ = !listing;
  if (!listing) ReportUnreadable(tools_, WorkingDirectory(dos_));
  return listing;
}

bool TreeWalk::PollScanInterrupt() {
  scanChoice_ = Combined(scanChoice_, tools_.output.Screen().Buttons().ReadScanButtonChoice());
  return scanChoice_ == ScanChoice::NONE || scanChoice_ == ScanChoice::SKIP_SUB_DIRS;
}

bool TreeWalk::IsWanted(std::string_view directory, std::string_view name) const {
  // A file specification replaces the test of kind but not the exclusions: with "*.TXT" each
  // listed file is wanted unless the settings exclude it.
  return (!options_.scanFileSpec.empty() || IsIntegrityKind(name) || IsFileToScan(settings_, name)) &&
         !IsFileExcluded(settings_, directory, name);
}

void TreeWalk::ScanFileAndCount(bool scan, std::string_view name) {
  tools_.output.Screen().ShowFileName(name);
  // Files that a step settles without the engine are counted too, and the count goes up before the
  // statistics are drawn, so that they include this file.
  ++tools_.statistics.scannedFileCount;
  if (scan) ScanFileForViruses(tools_.engine, name);
  tools_.output.ShowScanStatistics();
}

}  // namespace kavalon::tarnby
