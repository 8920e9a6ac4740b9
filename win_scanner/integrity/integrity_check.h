// What Mirrow does with a file that the integrity database tracks.
#pragma once

#include <string_view>

#include "integrity/file_records.h"
#include "win_scanner/scan/scan_context.h"
#include "win_scanner/scan/scan_host.h"

namespace kavalon::mirrow {

// A new file is scanned and recorded. A known one is scanned when it has changed, or under Enhanced
// Scanning, and a change is reconstructed, taken into the record or skipped. Only a file that was found clean
// ever becomes the reference.
void ScanTrackedFile(const ScanContext& context, ScanHost& host, FileRecords& records, std::string_view name);

}  // namespace kavalon::mirrow
