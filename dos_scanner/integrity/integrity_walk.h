// A scan's walk through the drive's integrity database.
#pragma once

#include <string_view>

#include "dos_scanner/scan/tree_walk.h"

namespace kavalon::tarnby {

// Known files are checked against their records, new ones scanned and recorded, and the records of what is
// gone are freed. Without a database, or once it turns out damaged, every file is scanned. False when the
// user cancelled.
bool WalkThroughDatabase(Dos& dos, TextUi& ui, ScanTools& tools, TreeWalk& walk, std::string_view path);

}  // namespace kavalon::tarnby
