// Walks a directory tree and has its files scanned, on fixed drives through the integrity database.
#pragma once

#include <string_view>

#include "win_scanner/integrity/control_file.h"
#include "win_scanner/scan/scan_context.h"
#include "win_scanner/scan/scan_host.h"

namespace kavalon::mirrow {

// Obeys the run's cancel and skip flags between files. Where the database cannot be had, or turns out
// damaged, every file is scanned.
void WalkAndScan(const ScanContext& context, ScanHost& host, IntegrityControlFile& controlFile,
                 std::string_view start);

}  // namespace kavalon::mirrow
