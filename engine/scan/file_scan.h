// The DOS scanner's scan of one file, which tells its findings and cures through OutputOperations.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/engine.h"

namespace kavalon {

// How often one virus may come back after its cure.
constexpr int CURE_REPEAT_LIMIT = 200;

// Named routines, then signatures, and again after each cure. The file tables must be loaded. Afterwards
// stillInfected and fileInfected say that the last pass left a virus, fileCured that a cure left none, and
// scanOpenFailed that the file could not be opened or read. The counters go up once for a file in which a
// virus was found, and once for one that was cured. Passes that end at the repeat limit have the file put
// back as it was before the first.
void ScanFileForViruses(Engine& engine, std::string_view path);

// The body of this host's FindingOperations::ReportVirusFound: announces the virus, asks AskVaccinate and
// cures.
bool ReportVirusFound(Engine& engine, std::string_view path, uint16_t virusNumber);
// False when the cure failed and the file could not be opened again.
bool CureAndReopen(Engine& engine, std::string_view path, uint16_t virusNumber);
// Prints and reports the outcome.
bool CureFileByVirusNumber(Engine& engine, std::string_view path, uint16_t virusNumber);

}  // namespace kavalon
