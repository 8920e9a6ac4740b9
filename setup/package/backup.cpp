#include "setup/package/backup.h"

#include <utility>

#include "base/format.h"
#include "base/text.h"
#include "platform/dos/files.h"
#include "setup/flow/message_boxes.h"
#include "setup/package/file_operations.h"
#include "setup/package/file_swap.h"
#include "setup/package/install_list.h"

namespace kavalon::setup {
namespace {

constexpr std::string_view NOTE_TEXT =
    "Setup was moving the files of an older version between here and the Kavalon directory, and did not\r\n"
    "finish. The next installation adds to them; SETUP /RES puts them back.\r\n";

// False also when either cannot be read.
bool HoldSameBytes(Dos& dos, const std::string& path, const std::string& otherPath) {
  const std::optional<FileStatus> one = dos.Status(path);
  const std::optional<FileStatus> other = dos.Status(otherPath);
  if (!one || !other || one->size != other->size) return false;
  const std::optional<std::string> contents = ReadWholeFile(dos, path);
  return contents && contents == ReadWholeFile(dos, otherPath);
}

}  // namespace

Backup::Backup(SetupContext& context, std::string directory, ByteSpan buffer)
    : context_(context), directory_(std::move(directory)), buffer_(buffer) {}

bool Backup::SaveOlderFile(const std::string& installedPath, const std::string& copyPath,
                           const std::string& sourcePath) {
  Dos& dos = context_.dos;
  if (IsMissing(dos, installedPath) || HoldSameBytes(dos, installedPath, copyPath)) return true;

  const std::string backupPath = JoinPath(directory_, ToUpper(FileNameOf(installedPath)));
  // There the backup would take the place of the file that it saves, or of the new one.
  const bool apart = !dos.IsSameFile(directory_, DirectoryOf(installedPath)) &&
                     !dos.IsSameFile(directory_, DirectoryOf(sourcePath));
  if (apart && (saving_ || BeginSaving()) &&
      CopyFileInto(context_, installedPath, backupPath, buffer_) == CopyResult::COPIED) {
    return true;
  }
  ShowError(context_.windows, Format("%s could not be saved in %s, and has not been replaced.",
                                     installedPath.c_str(), directory_.c_str()));
  return false;
}

// A note that came back after a power cut would have the next installation add to this backup.
void Backup::Complete() {
  DeleteOrNoteFailure(context_, NotePath());
  if (saving_ && !context_.dos.Commit(directory_))
    context_.failures.push_back(NotePath() + " may come back after a power cut.");
}

// The older files go before the note comes, so that a note never vouches for them.
bool Backup::BeginSaving() {
  Dos& dos = context_.dos;
  if (!IsDirectory(dos, directory_) && !dos.MakeDirectory(directory_)) return false;
  if (IsMissing(dos, NotePath())) {
    for (const std::string_view name : PACKAGE_FILES) {
      if (!DeleteFileForced(dos, JoinPath(directory_, ToUpper(name)))) return false;
    }
    if (!WriteBackupNote(dos, directory_)) return false;
  }
  saving_ = true;
  return true;
}

std::string Backup::NotePath() const { return BackupNotePath(directory_); }

std::string BackupNotePath(std::string_view directory) { return JoinPath(directory, BACKUP_NOTE_NAME); }

// The note goes on the disk with the deletions in the directory before it.
bool WriteBackupNote(Dos& dos, std::string_view directory) {
  return WriteWholeFile(dos, BackupNotePath(directory), NOTE_TEXT);
}

}  // namespace kavalon::setup
