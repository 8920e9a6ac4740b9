// Copying and deleting the package's files, in ways that never cost the only copy of one.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

enum class CopyResult {
  COPIED,
  SAME_FILE,  // the source is the target under another spelling, and has been left alone
  OPEN_FAILED,
  CREATE_FAILED,
  READ_FAILED,
  WRITE_FAILED,
  CLOSE_FAILED,
  NOT_SAVED,  // the file that the copy was to replace could not be saved first
  REPLACE_FAILED,
};

using BlockCallback = std::function<void(int32_t length)>;
// Called with the path of the whole copy, before it takes the place of a file that may be there. False keeps
// that file as it is.
using ReplaceCallback = std::function<bool(const std::string& copyPath)>;

// Copies a file under the name of the target. The copy takes the place of the file of that name, which may be
// a running program, only once it is whole and on the disk (SwapIn); on failure, and after a kill or a power
// cut, that file is as it was or is the whole copy. Programs can be started afterwards.
CopyResult CopyFileInto(SetupContext& context, std::string_view sourcePath, std::string_view targetPath,
                        ByteSpan buffer, const BlockCallback& onBlockRead = nullptr,
                        const ReplaceCallback& beforeReplace = nullptr);

bool IsFile(Dos& dos, std::string_view path);
// For certain, and not just because its drive cannot be read.
bool IsMissing(Dos& dos, std::string_view path);

// Whatever its attributes. True when the file is gone, or never was there.
bool DeleteFileForced(Dos& dos, std::string_view path);
// The same, with a failure noted for the closing message.
void DeleteOrNoteFailure(SetupContext& context, const std::string& path);
void NoteFailedDeletion(SetupContext& context, const std::string& path);

}  // namespace kavalon::setup
