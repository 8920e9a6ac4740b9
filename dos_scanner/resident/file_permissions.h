// The programs that the DOS resident monitor lets do more than others, and C:\FILEPERM.DAT that lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace kavalon::tarnby {

constexpr std::string_view FILEPERM_MAGIC = ")(*&^%$#@!";
constexpr size_t MAX_PERMITTED_PROGRAMS = 35;
constexpr int PERMITTED_NAME_LENGTH = 12;

struct FilePermission {
  std::string name;
  uint16_t bits = 0;  // bits 1 to 7, in the order of the Compatibility dialog's items
};

using FilePermissions = std::vector<FilePermission>;

// Up to the first record that is unused or incomplete. Empty for a file without the magic.
FilePermissions ParseFilePermissions(ByteView file);
// Always all 35, as the file has them after its magic and the monitor in its control block.
Bytes PermissionRecords(const FilePermissions& entries);

}  // namespace kavalon::tarnby
