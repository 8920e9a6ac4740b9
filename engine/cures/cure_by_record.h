// Cures a file as its virus's CureRecord says: by a routine of the CureTable, or by a generic restore.
#pragma once

#include <string_view>

#include "engine/cures/file_repair.h"
#include "engine/data/records.h"
#include "engine/engine.h"

namespace kavalon {

// Closes the scan file if it is open, and leaves the file closed, with what the host keeps over a cure put
// back. After a failure ScanState::cureErrorText says why.
bool CureFileByRecord(Engine& engine, std::string_view path, const CureRecord& record,
                      const std::optional<ExaminedFile>& examined = std::nullopt);

enum class CureOutcome { CURED, FAILED, NO_VACCINE };

// The same for the virus that a signature has just found in the file. A record that cannot be read fails the
// cure. Prints nothing of the outcome.
CureOutcome CureKnownVirus(Engine& engine, std::string_view path, uint16_t virusNumber);

}  // namespace kavalon
