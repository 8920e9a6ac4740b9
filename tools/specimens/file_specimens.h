// Sample programs, and the inert specimens that data/viruses/files.txt knows. A specimen's "virus" is an
// instruction that ends the program, a text, and the host's displaced bytes: nothing in it can spread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"

namespace kavalon {

enum class ProgramKind { COM, EXE };

// A clean program that prints a line and ends, filled up to the length (at least 100) with bytes that depend
// on the seed.
Bytes SampleProgram(ProgramKind kind, size_t length = 3000, uint32_t seed = 1);

constexpr std::string_view CURABLE_SPECIMEN_NAME = "Test.Append";
constexpr std::string_view INCURABLE_SPECIMEN_NAME = "Test.NoVaccine";
// What either specimen adds to its host.
constexpr size_t SPECIMEN_LENGTH = 200;

// The host is an EXE file, or a COM file of less than 64 KB; it may be a specimen itself.
// The cure gives the host back byte for byte.
Bytes CurableSpecimen(ByteView host);
// It is found, and there is no vaccine for it.
Bytes IncurableSpecimen(ByteView host);

// The industry's harmless test file, a COM program. It counts as a dropper: it is renamed or deleted.
Bytes AntiVirusTestFile();

}  // namespace kavalon
