#include "setup/package/backup.h"

#include "base/format.h"
#include "base/text.h"
#include "platform/dos/files.h"
#include "setup/flow/message_boxes.h"
#include "setup/package/file_operations.h"

namespace kavalon::setup {
namespace {

// False also when either cannot be read.
bool HoldSameBytes(Dos& dos, const std::string& path, const std::string& otherPath) {
  const std::optional<FileStatus> one = dos.Status(path);
  const std::optional<FileStatus> other = dos.Status(otherPath);
  if (!one || !other || one->size != other->size) return false;
  const std::optional<std::string> contents = ReadWholeFile(dos, path);
  return contents && contents == ReadWholeFile(dos, otherPath);
}

}  // namespace

bool SaveOlderFile(SetupContext& context, std::string_view backupDirectory, const std::string& installedPath,
                   const std::string& copyPath, const std::string& sourcePath, ByteSpan buffer) {
  Dos& dos = context.dos;
  if (IsMissing(dos, installedPath) || HoldSameBytes(dos, installedPath, copyPath)) return true;

  const std::string backupPath = JoinPath(backupDirectory, ToUpper(FileNameOf(installedPath)));
  // Should the directory not come about, the copy into it says so.
  if (!IsDirectory(dos, backupDirectory)) dos.MakeDirectory(backupDirectory);
  // A backup directory that is the install directory, or the source, would lose the file that it saves.
  if (!dos.IsSameFile(backupPath, sourcePath) &&
      CopyFileInto(context, installedPath, backupPath, buffer) == CopyResult::COPIED) {
    return true;
  }
  ShowError(context.windows, Format("%s could not be saved in %s, and has not been replaced.",
                                    installedPath.c_str(), std::string(backupDirectory).c_str()));
  return false;
}

}  // namespace kavalon::setup
