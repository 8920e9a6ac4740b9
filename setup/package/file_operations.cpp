/*
 * Copies a package file by writing a temporary copy beside the target and swapping it in only when
 * it has been written, closed, made runnable where needed and let through by the caller's
 * callback. A failure before the swap returns early, and the temporary's destructor then deletes
 * the copy. Deletion is tried on a file unless it is certainly missing, and failures can be added
 * to the context's list.
 */
#include "setup/package/file_operations.h"

#include "base/text.h"
#include "platform/dos/files.h"
#include "platform/machine/programs.h"
#include "setup/package/file_swap.h"

namespace kavalon::setup {
namespace {

// The copy that is to take a file's place. It is deleted when this goes, unless it has been swapped in by
// then.
class TemporaryFile {
 public:
  // The members are initialised in the order of their declaration, so path_ is ready for file_,
  // and file_ for created_. A target such as "X.$$$" is its own copying path; it is neither
  // deleted nor opened, and the copy counts as not created.
  TemporaryFile(Dos& dos, std::string_view target)
      : dos_(dos),
        path_(CopyingPathOf(target)),
        file_(path_ != target && DeleteFileForced(dos, path_)
                  ? DosFile(dos, path_, FileAccess::READ_WRITE, OpenAction::CREATE_NEW)
                  : DosFile()),
        created_(file_) {}
  // After a successful swap the copy has been renamed, so the deletion finds nothing under this
  // path.
  ~TemporaryFile() {
    file_.Close();
    if (created_) dos_.Delete(path_);
  }

  const std::string& Path() const { return path_; }
  DosFile& File() { return file_; }

 private:
  Dos& dos_;
  std::string path_;
  DosFile file_;
  bool created_;
};

bool IsProgram(const SetupContext& context, std::string_view name) {
  return EndsWithIgnoringCase(name, ".EXE") || EndsWithIgnoringCase(name, ".VXD") ||
         name == context.programName;
}

CopyResult CopyContents(Dos& dos, const DosFile& source, DosFile& target, ByteSpan buffer,
                        const BlockCallback& onBlockRead) {
  for (;;) {
    const int32_t length = dos.Read(source.Handle(), buffer);
    if (length < 0) return CopyResult::READ_FAILED;
    // The copy counts as whole only if the close succeeds too. An empty source comes straight
    // here, without a call of onBlockRead.
    if (length == 0) return target.Close() ? CopyResult::COPIED : CopyResult::CLOSE_FAILED;
    if (onBlockRead) onBlockRead(length);
    if (dos.Write(target.Handle(), buffer.Sub(0, length)) != length) return CopyResult::WRITE_FAILED;
  }
}

}  // namespace

CopyResult CopyFileInto(SetupContext& context, std::string_view sourcePath, std::string_view targetPath,
                        ByteSpan buffer, const BlockCallback& onBlockRead,
                        const ReplaceCallback& beforeReplace) {
  Dos& dos = context.dos;
  // The target's name decides even when the path is the copy's, since "TARNBY.$EX" would not pass
  // for a program.
  const auto makeRunnable = [&](std::string_view path) {
    return !IsProgram(context, FileNameOf(targetPath)) || MarkAsProgram(context.machine, path);
  };
  const auto leaveInPlace = [&] {
    return makeRunnable(targetPath) ? CopyResult::SAME_FILE : CopyResult::CREATE_FAILED;
  };
  if (dos.IsSameFile(sourcePath, targetPath)) return leaveInPlace();

  const DosFile source(dos, sourcePath, FileAccess::READ);
  if (!source) return CopyResult::OPEN_FAILED;
  TemporaryFile copy(dos, targetPath);
  if (!copy.File()) return CopyResult::CREATE_FAILED;
  // Two drive letters can lead to one directory. Then the new file has turned up beside the source.
  if (dos.IsSameFile(copy.Path(), JoinPath(DirectoryOf(sourcePath), FileNameOf(copy.Path())))) {
    return leaveInPlace();
  }

  const CopyResult result = CopyContents(dos, source, copy.File(), buffer, onBlockRead);
  if (result != CopyResult::COPIED) return result;
  if (!makeRunnable(copy.Path())) return CopyResult::CREATE_FAILED;
  // The copy is closed by now, so the callback can read it and compare it with the file to be
  // replaced.
  if (beforeReplace && !beforeReplace(copy.Path())) return CopyResult::NOT_SAVED;
  return SwapIn(dos, targetPath) ? CopyResult::COPIED : CopyResult::REPLACE_FAILED;
}

bool IsFile(Dos& dos, std::string_view path) { return PathExists(dos, path) && !IsDirectory(dos, path); }

// LastError is read straight after the failed lookup, before another call can change it.
bool IsMissing(Dos& dos, std::string_view path) {
  return !PathExists(dos, path) &&
         (dos.LastError() == DosError::FILE_NOT_FOUND || dos.LastError() == DosError::PATH_NOT_FOUND);
}

bool DeleteFileForced(Dos& dos, std::string_view path) {
  return IsMissing(dos, path) || DeleteFileForce(dos, path);
}

void DeleteOrNoteFailure(SetupContext& context, const std::string& path) {
  if (!DeleteFileForced(context.dos, path)) NoteFailedDeletion(context, path);
}

void NoteFailedDeletion(SetupContext& context, const std::string& path) {
  context.failures.push_back(path + " could not be deleted.");
}

}  // namespace kavalon::setup
