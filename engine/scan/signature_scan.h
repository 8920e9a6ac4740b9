// One pass of the data file's signatures over the open file. Every host's scan is built on it:
//
//   OpenScanFile; RunNamedCures and ScanOpenFileForSignatures, in the host's order; CloseScanFile.
//
// Where a signature matched, the host cures with CureKnownVirus.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/engine.h"

namespace kavalon {

enum class SignatureScan {
  NO_PROGRAM,  // too short to have an entry point; or no file, tables or scan buffer
  UNREADABLE,  // a read of the file or of a signature record failed
  CLEAN,
  VIRUS_FOUND,  // FindingOperations::ReportVirusFound was called, for the first hit only
};

// Reads the window around the entry point of the file that OpenScanFile opened, and matches. A hit sets
// hitPosition and hitLength before the host hears of it. The file stays open unless the host closed or cured
// it.
SignatureScan MatchSignatures(Engine& engine, std::string_view path);

// The same, and counts a hit in infectedFileCount.
SignatureScan ScanOpenFileForSignatures(Engine& engine, std::string_view path);

// Whether the bytes begin with the signature, in which WILDCARD_BYTE stands for any byte.
bool CompareWithWildcard(ByteView signature, ByteView bytes);

}  // namespace kavalon
