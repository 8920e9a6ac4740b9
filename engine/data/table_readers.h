// Reads each group of tables from the open data file and checks it. The result means something only when the
// file is still Ok() afterwards.
#pragma once

#include "engine/data/tables.h"
#include "engine/data/virus_data_file.h"

namespace kavalon {

// Also checks the signature, name and macro records that stay in the file.
FileVirusTables ReadFileVirusTables(VirusDataFile& file, const VirusDataHeader& header, VirusDataLoad load);
BootVirusTables ReadBootVirusTables(VirusDataFile& file, const VirusDataHeader& header, VirusDataLoad load);
MemoryVirusTables ReadMemoryVirusTables(VirusDataFile& file, const VirusDataHeader& header,
                                        VirusDataLoad load);

}  // namespace kavalon
