// Opens and closes the file under scan. It is open once, for reading, in ScanState::scanFileHandle, and the
// tracer is attached to it.
#pragma once

#include <string_view>

#include "engine/engine.h"

namespace kavalon {

// Closes the file before, if one is still open.
bool OpenScanFile(Engine& engine, std::string_view path);
// The same, unseen by the resident guard and without a critical-error prompt.
bool OpenFileForTracing(Engine& engine, std::string_view path);
// Does nothing when none is open.
void CloseScanFile(Engine& engine);

}  // namespace kavalon
