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
  REPLACE_FAILED,
};

using BlockCallback = std::function<void(int32_t length)>;

// Copies a file into the install directory. The copy takes the place of the file of that name, which may be
// a running program, only once it is whole; on failure that file is as it was. Programs can be started
// afterwards.
CopyResult CopyIntoInstallDirectory(SetupContext& context, std::string_view sourceDirectory,
                                    std::string_view name, ByteSpan buffer,
                                    const BlockCallback& onBlockRead = nullptr);

bool IsFile(Dos& dos, std::string_view path);
// For certain, and not just because its drive cannot be read.
bool IsMissing(Dos& dos, std::string_view path);

// Whatever its attributes. True when the file is gone, or never was there.
bool DeleteFileForced(Dos& dos, std::string_view path);
// The same, with a failure noted for the closing message.
void DeleteOrNoteFailure(SetupContext& context, const std::string& path);

}  // namespace kavalon::setup
