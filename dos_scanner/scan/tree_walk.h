// One walk of a scan through a directory tree, under the scan screen's buttons.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos_scanner/scan/scan_tools.h"
#include "dos_scanner/settings/settings.h"
#include "platform/dos/directory_walk.h"

namespace kavalon::tarnby {

struct WalkOptions {
  std::string scanFileSpec;  // when set, the files to scan whatever their kind
  bool noDescent = false;
  bool enhancedScan = false;  // with the database: unchanged files go to the engine too
};

// What a walk does in one directory, which is current: it deals with the files and names the subdirectories.
using DirectoryStep = std::function<std::vector<std::string>(const WalkedDirectory&)>;

class TreeWalk {
 public:
  // The scan screen is open.
  TreeWalk(Dos& dos, TextUi& ui, const DosScannerSettings& settings, ScanTools& tools, WalkOptions options)
      : dos_(dos), ui_(ui), settings_(settings), tools_(tools), options_(std::move(options)) {}

  // False when the user cancelled. The current drive and directories are put back.
  bool WalkDirectoryTree(std::string_view path);
  // The same with another step than the plain one.
  bool Walk(std::string_view path, const DirectoryStep& step);
  // The walk's first directory could not be entered or read, so that nothing of the path was scanned.
  bool StartUnreadable() const { return startUnreadable_; }

  // The rest is what a directory step is made of.

  const WalkOptions& Options() const { return options_; }
  // The plain step, which hands every wanted file to the engine.
  std::vector<std::string> ScanDirectoryFiles(const WalkedDirectory& directory);
  // What matches the file specification, or everything. A directory that cannot be read is reported, so that
  // it does not pass for a clean one.
  std::optional<DirectoryListing> ListCurrentDirectory();
  // Reads the buttons. False once the rest of this directory's files are to be left alone.
  bool PollScanInterrupt();
  // The user's choice so far in this directory.
  ScanChoice Choice() const { return scanChoice_; }
  // Whether the file is of a kind to scan, and not excluded.
  bool IsWanted(std::string_view directory, std::string_view name) const;
  // Lists the file on the screen and counts it; with `scan` it goes to the engine.
  void ScanFileAndCount(bool scan, std::string_view name);

 private:
  Dos& dos_;
  TextUi& ui_;
  const DosScannerSettings& settings_;
  ScanTools& tools_;
  WalkOptions options_;
  ScanChoice scanChoice_ = ScanChoice::NONE;
  bool listingFailed_ = false;
  bool startUnreadable_ = false;
};

}  // namespace kavalon::tarnby
