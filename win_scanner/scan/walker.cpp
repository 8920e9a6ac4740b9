/*
 * Walks a directory tree and hands each selected file to the host, either directly or through the
 * integrity check. The walk calls back once for each directory, and the answer is the list of
 * subdirectories to go on with: an empty list goes no deeper, no list ends the walk. The drive's
 * database is opened at the first directory that can be read, and without it files are only
 * scanned. The window's buttons act through flags in the run state, which are looked at between
 * files.
 */
#include "win_scanner/scan/walker.h"

#include <utility>

#include "base/dos_path.h"
#include "integrity/file_records.h"
#include "platform/dos/directory_walk.h"
#include "win_scanner/integrity/drive_database.h"
#include "win_scanner/integrity/integrity_check.h"
#include "win_scanner/scan/file_selection.h"

namespace kavalon::mirrow {
namespace {

// Directories further below the start are left out, and the report says so.
constexpr int MAX_WALK_DEPTH = 100;

using Names = std::vector<std::string>;

class Walker {
 public:
  Walker(const ScanContext& context, ScanHost& host, IntegrityControlFile& controlFile)
      : context_(context), run_(context.run), host_(host), controlFile_(controlFile) {}

  // The start directory could be read.
  bool HasStarted() const { return started_; }

  std::optional<Names> ProcessDirectory(const WalkedDirectory& directory) {
    // The start's depth counts too: a directory at depth 100 is still scanned, one at 101 is not.
    if (directory.depth > MAX_WALK_DEPTH)
      return LeaveOut(directory, "Too deep below the start; not scanned.");
    std::optional<DirectoryListing> listing = ListDirectory(context_.dos);
    // A drive puts back what was left half changed on it when it is first used, as a listing uses it.
    host_.TellRestoredFiles();
    if (!listing) return LeaveOut(directory, "Unable to read the directory.");
    // Done once, whether or not the database opens, so a failure is not tried again in each
    // directory.
    if (!std::exchange(started_, true)) OpenDatabase(directory.path);

    if (database_) {
      database_->Directories().Enter(directory);
      ProcessDirectoryFiles(directory.path, listing->files);
    } else {
      ScanDirectoryFiles(directory.path, listing->files);
    }

    // Both flags end with this directory, whenever they were set.
    const bool skipsDirectory = std::exchange(run_.skipDirectory, false);
    const bool skipsSubdirectories = std::exchange(run_.skipSubdirectories, false);
    // Leaves before the sync, so the database takes in subdirectories only when the walk is to
    // enter them.
    if (run_.cancel) return std::nullopt;
    if (skipsDirectory || skipsSubdirectories) return Names();
    if (database_) database_->Directories().SyncSubdirectories(listing->subdirectories, directory.depth);
    return std::move(listing->subdirectories);
  }

 private:
  Names LeaveOut(const WalkedDirectory& directory, std::string_view why) {
    context_.report.WriteMessageRecord(directory.path + ": " + std::string(why));
    return {};
  }

  void OpenDatabase(const std::string& start) {
    database_.emplace(
        context_.dos, controlFile_, context_.dos.CurrentDrive(),
        [this](const std::string& files, const std::string& line) { host_.TellAbout(files, line); });
    // Dropping the database on failure sends all files of this walk through ScanDirectoryFiles.
    if (!database_->PrepareIntegrityDatabase() || !database_->DescendToDirectory(start)) database_.reset();
  }

  void ScanDirectoryFiles(const std::string& directory, const Names& files) {
    ForEachSelectedFile(directory, files, [&](const std::string& name) { host_.ScanFoundFile(name); });
  }

  void ProcessDirectoryFiles(const std::string& directory, const Names& files) {
    FileRecords records = database_->FilesOfCurrentDirectory();
    const bool sawAll = ForEachSelectedFile(directory, files, [&](const std::string& name) {
      if (IsBuiltinExtension(name)) {
        ScanTrackedFile(context_, host_, records, name);
      } else {
        host_.ScanFoundFile(name);
      }
    });
    // After an early stop, a record without a file may belong to one that was not reached, so it
    // is kept and not released.
    records.Finish(sawAll ? UnmetRecords::RELEASED : UnmetRecords::KEPT_BEHIND);
  }

  // Counts and shows each file first. False when the user cut the directory short.
  bool ForEachSelectedFile(const std::string& directory, const Names& files,
                           const std::function<void(const std::string&)>& handle) {
    const ScanSettings& settings = context_.settings;
    if (UserStopsFiles()) return false;
    for (const std::string& name : files) {
      // The skip list outweighs both ways of being selected, even a built-in extension.
      if ((IsBuiltinExtension(name) || InFilesToScanList(settings, name)) &&
          !InSkipList(settings, directory, name)) {
        ++run_.totalFiles;
        run_.progressPath = JoinPath(directory, name);
        // Runs before the file is handled, and so lists the event of the file before it.
        UpdateScanProgress(run_, context_.window);
        handle(name);
      }
      if (UserStopsFiles()) return false;
    }
    return true;
  }

  bool UserStopsFiles() {
    context_.window.PumpScanMessage();
    // skipFiles is used up here, while skipDirectory and cancel stay set for ProcessDirectory,
    // which must still see them.
    return std::exchange(run_.skipFiles, false) || run_.skipDirectory || run_.cancel;
  }

  const ScanContext& context_;
  ScanRunState& run_;
  ScanHost& host_;
  IntegrityControlFile& controlFile_;
  std::optional<DriveDatabase> database_;
  bool started_ = false;
};

}  // namespace

// The completion text stays as it was only if the start could be read and nobody cancelled. An
// empty start walks nothing, so it brings the warning; a scan cancelled beforehand is marked
// interrupted without one.
void WalkAndScan(const ScanContext& context, ScanHost& host, IntegrityControlFile& controlFile,
                 std::string_view start) {
  if (!context.run.cancel) {
    Walker walker(context, host, controlFile);
    const auto visit = [&](const WalkedDirectory& directory) { return walker.ProcessDirectory(directory); };
    if (!start.empty()) WalkDirectories(context.dos, start, visit);
    if (walker.HasStarted() && !context.run.cancel) return;
    if (!walker.HasStarted()) context.window.ShowWarning("Couldn't start scanning. Scanning aborted");
  }
  context.run.completionText = SCANNING_INTERRUPTED;
}

}  // namespace kavalon::mirrow
