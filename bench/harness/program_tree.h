// What the scanners' benchmarks scan, what with, and the floor that they are measured against.
#pragma once

#include <filesystem>

#include "base/bytes.h"

namespace kavalon {

constexpr int TREE_FILES = 20'000;
constexpr const char* READ_FLOOR_NAME = "reading the first 4 KB of each";

// Clean COM and EXE programs of about 15 KB, a hundred in each directory.
void MakeProgramTree(const std::filesystem::path& folder, int files = TREE_FILES);
// The least that a scanner has to do: find | xargs head.
void ReadStartOfEveryFile(const std::filesystem::path& folder);

constexpr int INFECTED_FILES = 1'000;
constexpr const char* WRITE_FLOOR_NAME = "writing what the cures write, with one flush for each file";

// Clean programs of about 15 KB each with the shipped test virus appended, as the next call needs them.
void MakeInfectedTree(const std::filesystem::path& folder);
// What curing that tree writes, done the plain way: each program's start and its cut, and one flush.
void WriteCuresOfInfectedTree(const std::filesystem::path& folder);

// The shipped KAVALON.CTL with 2,000 more signatures. They share a few entry bytes, as real ones do, and the
// tree's programs begin with one of them.
Bytes LargeVirusData();

}  // namespace kavalon
