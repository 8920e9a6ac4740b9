// A drive whose files have changed since a scanner recorded them, for trying that scanner on a hostile
// integrity database.
#pragma once

#include <string>
#include <vector>

#include "tests/support/machine/temp_machine.h"

namespace kavalon::fuzz {

struct DatabaseScan {
  int filesScanned = 0;
  int filesInfected = 0;
};

struct DatabaseScanner {
  std::string baseName;  // of the database's files
  // Scans D: from there on, cures no virus, and reconstructs what it can if told to.
  DatabaseScan (*scan)(TempMachine& machine, std::string_view start, bool reconstructs);
};

std::vector<Bytes> DatabaseSeeds(const DatabaseScanner& scanner);
void TryDatabase(const DatabaseScanner& scanner, ByteView bytes);

}  // namespace kavalon::fuzz
