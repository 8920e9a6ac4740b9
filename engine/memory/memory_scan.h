// The DOS scanner's search for viruses that are resident in conventional memory. Each find is disabled in
// place: its handlers jump straight to the system's, and its signature is spoiled.
#pragma once

#include <functional>
#include <string_view>

#include "engine/engine.h"

namespace kavalon {

// Told the name of each virus, after it was disabled.
using MemoryVirusCallback = std::function<void(std::string_view virusName)>;

// Runs every loaded memory record (LoadMemoryVirusTables), and leaves their signatures masked.
void ScanMemoryForViruses(Engine& engine, const MemoryVirusCallback& reportMemoryVirus);

// The built-in test, which needs no data file. True when it found and disabled its virus.
bool DeactivateNatasInMemory(MemoryOperations& memory);

}  // namespace kavalon
