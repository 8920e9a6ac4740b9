/*
 * Scans a directory tree with the help of the drive's integrity database where one can be used.
 * WalkThroughDatabase hands the walk a callback that opens the database at depth 0 and then lets
 * DatabaseStep take each directory and return its subdirectories. An empty database_ is the sign
 * to fall back on the walk's plain scan.
 */
#include "dos_scanner/integrity/integrity_walk.h"

#include "base/dos_path.h"
#include "dos_scanner/integrity/drive_database.h"
#include "dos_scanner/integrity/integrity_check.h"
#include "dos_scanner/settings/file_filters.h"

namespace kavalon::tarnby {
namespace {

class DatabaseStep {
 public:
  DatabaseStep(Dos& dos, TextUi& ui, ScanTools& tools, TreeWalk& walk)
      : dos_(dos), tools_(tools), walk_(walk), check_(ui, tools, walk.Options().enhancedScan) {}

  void OpenDatabase(std::string_view start) {
    database_.emplace(dos_, tools_.output, dos_.CurrentDrive());
    // A write-protected disk is no error here: it is simply scanned without a database.
    tools_.engine.guard.IgnoreCriticalErrors(true);
    const bool isOpen = database_->OpenIntegrityDatabase();
    tools_.engine.guard.IgnoreCriticalErrors(false);
    // The reset runs the destructor of DriveDatabase, which closes any opened files and gives up
    // the turn before the plain scan begins.
    if (!isOpen || !database_->DescendToDirectory(start)) database_.reset();
  }

  std::vector<std::string> Take(const WalkedDirectory& directory) {
    if (!database_) return walk_.ScanDirectoryFiles(directory);
    std::optional<DirectoryListing> listing = walk_.ListCurrentDirectory();
    if (!listing) return {};
    // Files come first because SyncFiles enters the directory, and SyncDirectory works on the one
    // last entered.
    SyncFiles(directory, listing->files);
    if (!walk_.Options().noDescent) database_->SyncDirectory(listing->subdirectories, directory.depth);
    database_->TellDamage();
    return std::move(listing->subdirectories);
  }

 private:
  void SyncFiles(const WalkedDirectory& directory, const std::vector<std::string>& files) {
    FileRecords records = database_->EnterDirectory(directory);
    for (const std::string& name : files) {
      if (!walk_.PollScanInterrupt()) break;
      if (!walk_.IsWanted(directory.path, name)) continue;
      const bool isTracked = IsIntegrityKind(name);
      walk_.ScanFileAndCount(!isTracked, name);
      if (isTracked) check_.ScanTrackedFile(records, name);
    }
    // This runs after a break too. The fate is worked out only now, so that a choice made during
    // the loop counts.
    records.Finish(FateOfUnmetRecords());
  }

  // Only a step that looked at every file knows which are gone.
  UnmetRecords FateOfUnmetRecords() const {
    if (!walk_.Options().scanFileSpec.empty()) return UnmetRecords::KEPT_IN_PLACE;
    return walk_.Choice() == ScanChoice::NONE ? UnmetRecords::RELEASED : UnmetRecords::KEPT_BEHIND;
  }

  Dos& dos_;
  ScanTools& tools_;
  TreeWalk& walk_;
  IntegrityCheck check_;
  std::optional<DriveDatabase> database_;
};

}  // namespace

bool WalkThroughDatabase(Dos& dos, TextUi& ui, ScanTools& tools, TreeWalk& walk, std::string_view path) {
  // C:\DOS begins with a root and is used as given. DOS\UTIL does not, so the path of the first
  // walked directory stands in, as DescendToDirectory needs one that starts at the root.
  const bool isAbsolute = IsRoot(path.substr(0, RootOf(DRIVE_C).size()));
  DatabaseStep step(dos, ui, tools, walk);
  return walk.Walk(path, [&](const WalkedDirectory& directory) {
    if (directory.depth == 0) step.OpenDatabase(isAbsolute ? path : directory.path);
    return step.Take(directory);
  });
}

}  // namespace kavalon::tarnby
