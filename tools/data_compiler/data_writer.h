// Lays out KAVALON.CTL.
#pragma once

#include "base/bytes.h"
#include "tools/data_compiler/virus_definitions.h"

namespace kavalon {

// Writes the definitions as they are: it is the source reader that judges them.
Bytes WriteVirusData(const VirusDefinitions& definitions);

// Makes the checksums in the file's header agree with its contents.
void SealVirusData(ByteSpan file);

}  // namespace kavalon
