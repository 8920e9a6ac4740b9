// Reads each group of tables from the open data file and checks it. The result means something only when the
// file is still Ok() afterwards.
#pragma once

#include "engine/data/data_file.h"
#include "engine/data/tables.h"

namespace kavalon {

// Also checks the signature, name and macro records that stay in the file.
FileVirusTables ReadFileVirusTables(DataFile& file, const VirusDataHeader& header, VirusDataLoad load);
BootVirusTables ReadBootVirusTables(DataFile& file, const VirusDataHeader& header, VirusDataLoad load);
MemoryVirusTables ReadMemoryVirusTables(DataFile& file, const VirusDataHeader& header, VirusDataLoad load);

}  // namespace kavalon
