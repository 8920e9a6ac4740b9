// The counts of one scan, beside the engine's own of infected and cured files.
#pragma once

#include <array>
#include <cstdint>

#include "engine/state.h"

namespace kavalon::tarnby {

struct ScanStatistics {
  // Total, infected, cleaned, modified and reconstructed: the order of the screen and of the report.
  using Counts = std::array<uint32_t, 5>;

  uint32_t scannedFileCount = 0;
  uint32_t modifiedFileCount = 0;
  uint32_t reconstructedFileCount = 0;

  Counts With(const ScanState& scan) const {
    return {scannedFileCount, scan.infectedFileCount, scan.curedFileCount, modifiedFileCount,
            reconstructedFileCount};
  }
};

}  // namespace kavalon::tarnby
