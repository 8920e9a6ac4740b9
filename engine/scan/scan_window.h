// The stretch of a program around its true entry point, in which signatures are looked for.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/engine.h"

namespace kavalon {

constexpr int64_t SCAN_WINDOW_SIZE = 4000;
constexpr int64_t SCAN_WINDOW_BEFORE_ENTRY = 400;
constexpr int64_t SCAN_WINDOW_RETRY = 1024;

struct ScanWindow {
  int64_t entry = 0;
  int64_t windowBefore = 0;  // how many of the bytes lie before the entry
  // How many were read into the start of ScanState::scanBuffer; none when the entry lies outside the file.
  int64_t windowLength = 0;

  int64_t LengthFromEntry() const { return windowLength - windowBefore; }
};

// Where the jumps that viruses put at a program's start lead. None for a file that is too short to tell.
std::optional<int64_t> FindTrueEntry(Engine& engine);

std::optional<ScanWindow> ReadScanWindow(Engine& engine, int64_t entry);

}  // namespace kavalon
