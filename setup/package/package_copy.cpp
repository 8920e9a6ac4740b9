/*
 * Copies the package's files from one or more source directories or diskettes into the install
 * directory. A loop takes the most urgent file of the list, copies it if the current source has
 * it, and otherwise asks the user for another source and looks again. The copy, the gauge and the
 * optional backup work through one buffer and one running count of bytes. The backup is completed
 * only when the whole list has been copied.
 */
#include "setup/package/package_copy.h"

#include <algorithm>
#include <utility>

#include "base/disk_types.h"
#include "base/format.h"
#include "hosting/machine_memory_operations.h"
#include "setup/flow/message_boxes.h"
#include "setup/package/backup.h"
#include "setup/package/file_operations.h"
#include "setup/package/gauge.h"
#include "setup/package/install_list.h"

namespace kavalon::setup {
namespace {

constexpr uint32_t BUFFER_SIZE = 4000;
constexpr uint32_t SMALL_BUFFER_SIZE = 2000;

class PackageCopier {
 public:
  PackageCopier(SetupContext& context, ByteSpan buffer, std::optional<std::string> backupDirectory)
      : context_(context),
        buffer_(buffer),
        gauge_(context.windows, context.packageSize),
        installList_(NewInstallList(context.programName)),
        source_(context.sourceDirectory) {
    // The backup can share the buffer because a file is saved only after the last block of its new
    // copy has been written.
    if (backupDirectory) backup_.emplace(context, std::move(*backupDirectory), buffer);
  }

  PackageCopy Run() {
    MarkPresentFiles();
    const size_t totalFiles = installList_.size();
    // While the count is below the total, some row is still uncopied, so NextRow never returns a
    // copied one.
    for (size_t copiedFiles = 0; copiedFiles < totalFiles;) {
      InstallListEntry& row = NextRow();
      // The file is looked for again, because present only tells that it was seen once, and the
      // disk may have been changed since.
      if (!IsAtSource(row)) {
        if (!AskForNextSource()) return PackageCopy::ABORTED;
        MarkPresentFiles();
        continue;
      }
      if (!CopyFile(row)) return PackageCopy::FAILED;
      row.copied = true;
      ++copiedFiles;
    }
    // An abort or a failure returns before this, so a note already written stays and the next
    // installation adds to the same backup.
    if (backup_) backup_->Complete();
    return PackageCopy::DONE;
  }

 private:
  bool IsAtSource(const InstallListEntry& row) const {
    return IsFile(context_.dos, JoinPath(source_, row.name));
  }

  void MarkPresentFiles() {
    for (InstallListEntry& row : installList_) {
      if (!row.copied && IsAtSource(row)) row.present = true;
    }
  }

  // All that is at hand is copied before another source is asked for.
  InstallListEntry& NextRow() {
    // Copied rows rank 0, unseen ones 1 and seen ones 2. With setup copied, TARNBY.EXE unseen and
    // TARNBY.HLP seen, the help file goes first. Among equals max_element takes the first, which
    // keeps the order of the list.
    const auto urgency = [](const InstallListEntry& row) { return row.copied ? 0 : row.present ? 2 : 1; };
    return *std::max_element(
        installList_.begin(), installList_.end(),
        [&](const auto& one, const auto& other) { return urgency(one) < urgency(other); });
  }

  // False when the user gives up.
  bool AskForNextSource() {
    const std::optional<int> drive = DriveOf(source_);
    // A source on a diskette drive leads to a request for the second disk in that drive;
    // otherwise, also when the path names no drive, the user is asked for a directory.
    const std::optional<std::string> answer =
        drive && IsDisketteDrive(*drive) ? AskForSecondDisk(*drive) : context_.windows.AskSourceDirectory();
    if (!answer) {
      // OK confirms the abort and gives false. Cancel gives true with the source unchanged, so the
      // loop looks there again and asks anew if need be.
      return !context_.windows.Ask("Are you sure to abort install?", "Confirmation", MessageIcon::QUESTION,
                                   MessageButtons::OK_CANCEL);
    }
    // An empty answer keeps the source as it was.
    if (!answer->empty()) source_ = *answer;
    return true;
  }

  std::optional<std::string> AskForSecondDisk(int drive) const {
    const std::string text =
        Format("Please insert Kavalon Disk #2 in drive %c:\nand click OK when ready.", DriveLetter(drive));
    if (!context_.windows.Ask(text, "Insert Disk", MessageIcon::INFORMATION, MessageButtons::OK_CANCEL)) {
      return std::nullopt;
    }
    return RootOf(drive);
  }

  bool CopyFile(const InstallListEntry& row) {
    const std::string& name = row.name;
    const std::string source = JoinPath(source_, name);
    const std::string target = context_.InstalledPath(name);
    const auto count = [this](int64_t length) { gauge_.UpdateGauge(copiedBytes_ += length); };
    const auto fail = [this](std::string_view text, std::string_view path) {
      ShowCopyError(context_.windows, text, path);
      return false;
    };
    // A restore puts back all but setup, which goes by whatever name it was started under.
    ReplaceCallback save;
    // Setup is the first row, and is told apart by its address in the list, not by its name.
    if (backup_ && &row != &installList_.front()) {
      save = [&](const std::string& copy) { return backup_->SaveOlderFile(target, copy, source); };
    }
    context_.windows.ShowGaugeFile(name);
    switch (CopyFileInto(context_, source, target, buffer_, count, save)) {
      // No block was read for a file left in place, so its whole size is counted here to keep the
      // gauge in step; an unknown size counts as 0.
      case CopyResult::SAME_FILE: count(context_.dos.Status(target).value_or(FileStatus()).size); return true;
      case CopyResult::COPIED: return true;
      case CopyResult::OPEN_FAILED: return fail(" Unable to open file ", source);
      case CopyResult::READ_FAILED: return fail(" Unable to read from file ", source);
      case CopyResult::WRITE_FAILED:
      case CopyResult::CLOSE_FAILED: return fail(" Unable to write to file ", target);
      // SaveOlderFile has already told the user.
      case CopyResult::NOT_SAVED: return false;
      case CopyResult::CREATE_FAILED:
      case CopyResult::REPLACE_FAILED: break;
    }
    return fail(" Unable to create file ", target);
  }

  SetupContext& context_;
  ByteSpan buffer_;
  std::optional<Backup> backup_;  // none for /NOBAK
  Gauge gauge_;
  std::vector<InstallListEntry> installList_;
  std::string source_;
  int64_t copiedBytes_ = 0;
};

}  // namespace

PackageCopy CopyPackageFiles(SetupContext& context, std::optional<std::string> backupDirectory) {
  MachineMemoryOperations memory(context.machine);
  std::optional<Bytes> buffer = memory.HostAllocate(BUFFER_SIZE);
  // With the smaller buffer the copy only takes more rounds.
  if (!buffer) buffer = memory.HostAllocate(SMALL_BUFFER_SIZE);
  if (!buffer) return PackageCopy::FAILED;

  context.dos.SetCurrentDrive(context.installDrive);
  // Should there be no directory after this, the first file says so.
  context.dos.MakeDirectory(context.InstallDirectory());
  // The copier is gone at the end of this statement, and its gauge window with it, before the
  // caller shows the closing text. The buffer outlives it.
  return PackageCopier(context, *buffer, std::move(backupDirectory)).Run();
}

}  // namespace kavalon::setup
