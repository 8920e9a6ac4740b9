// Puts a program back that something has patched at its ends and appended to, from its saved head and tail.
#pragma once

#include <string_view>

#include "integrity/checksums.h"

namespace kavalon {

// The extension is .EXE or .COM. Nothing else is ever cut.
bool IsProgramFile(std::string_view name);

// Whether the saved head and tail are intact, and the file with them in place and cut to its old size has
// the recorded samples again. Never for an empty record, which any file would match.
bool IsReconstructable(const DosFile& file, const FileSnapshot& recorded, const ChecksumFunctions& sums);

enum class FileTimeRule { KEEP, RENEW };

// Tests the file again before it writes, and is true only when the file has been read back as recorded.
// It is one change to the file: after any failure its bytes are put back as they were. Its attributes stay.
bool ReconstructFile(Dos& dos, std::string_view path, const FileSnapshot& recorded,
                     const ChecksumFunctions& sums, FileTimeRule time);

}  // namespace kavalon
