#include "setup/package/restore.h"

#include "base/format.h"
#include "base/text.h"
#include "hosting/machine_memory_operations.h"
#include "platform/dos/files.h"
#include "setup/package/backup.h"
#include "setup/package/file_operations.h"
#include "setup/package/install_list.h"
#include "setup/package/leftovers.h"

namespace kavalon::setup {
namespace {

constexpr uint32_t LARGEST_BUFFER_SIZE = 60000;
constexpr uint32_t BUFFER_SIZE_STEP = 2000;

// None without a buffer.
std::optional<CopyResult> CopyFileWhole(SetupContext& context, std::string_view directory,
                                        std::string_view name) {
  MachineMemoryOperations memory(context.machine);
  for (uint32_t size = LARGEST_BUFFER_SIZE; size > 0; size -= BUFFER_SIZE_STEP) {
    std::optional<Bytes> buffer = memory.HostAllocate(size + 1);
    if (buffer) {
      return CopyFileInto(context, JoinPath(directory, name), context.InstalledPath(name),
                          ByteSpan(*buffer).Sub(0, size));
    }
  }
  return std::nullopt;
}

std::string_view TextOfFailure(std::optional<CopyResult> result) {
  if (!result) return "Insufficient Memory";
  switch (*result) {
    case CopyResult::OPEN_FAILED:
    case CopyResult::CREATE_FAILED: return "Unable to open file !";
    case CopyResult::WRITE_FAILED: return "Unable to write to file !";
    case CopyResult::CLOSE_FAILED: return "Unable to close !";
    default: return "Restore not successfull!";
  }
}

}  // namespace

RestoreOutcome RestorePreviousVersion(SetupContext& context, std::string_view restoreDirectory) {
  const std::string backupDirectory = context.BackupDirectory(restoreDirectory);
  const std::span<const std::string_view> restoreList = PACKAGE_FILES;
  FinishCutSetup(context, backupDirectory);
  const std::string note = BackupNotePath(backupDirectory);
  // Where every file is its own backup.
  const bool isInstallDirectory = context.dos.IsSameFile(backupDirectory, context.InstallDirectory());
  RestoreOutcome outcome;
  for (const std::string_view name : restoreList) {
    const std::string backup = JoinPath(backupDirectory, ToUpper(name));
    // One that is there but cannot be reached fails below.
    if (IsMissing(context.dos, backup) || IsDirectory(context.dos, backup)) continue;
    // Until the older version is back whole, the backups left are all there is of it. A write-protected disk
    // cannot take the note, but cannot lose them either.
    if (outcome.restoredFiles == 0 && !isInstallDirectory && IsMissing(context.dos, note) &&
        !WriteBackupNote(context.dos, backupDirectory) &&
        context.dos.LastError() != DosError::WRITE_PROTECTED) {
      outcome.error = TextOfFailure(CopyResult::WRITE_FAILED);
      return outcome;
    }
    const std::optional<CopyResult> result = CopyFileWhole(context, backupDirectory, name);
    if (result == CopyResult::SAME_FILE) continue;
    if (result != CopyResult::COPIED) {
      outcome.error = TextOfFailure(result);
      break;
    }
    context.windows.ShowStatusLine(Format("Restored:- %s", backup.c_str()), StatusPlace::LOW);
    // A backup on a write-protected disk stays, and is restored all the same.
    DeleteFileForced(context.dos, backup);
    ++outcome.restoredFiles;
  }
  if (!outcome.error.empty()) return outcome;
  for (const std::string_view name : restoreList) {
    if (!IsFile(context.dos, context.InstalledPath(name))) outcome.missingFiles.push_back(ToUpper(name));
  }
  if (!isInstallDirectory) DeleteFileForced(context.dos, note);
  // Until then a power cut could bring back the backups and the note, as of a restore cut short.
  if (outcome.restoredFiles > 0 && !context.dos.Commit(backupDirectory))
    outcome.error = TextOfFailure(CopyResult::WRITE_FAILED);
  return outcome;
}

}  // namespace kavalon::setup
