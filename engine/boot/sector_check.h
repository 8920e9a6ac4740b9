// The passes over one sector: match it against the boot records, report, ask and cure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/boot/boot_cure.h"
#include "engine/boot/boot_scan.h"
#include "engine/boot/partition_specials.h"

namespace kavalon {

// It remembers the cures of earlier passes, and gives up on a sector that they do not get clean. So passes
// that are repeated for as long as they cure come to an end.
class SectorCheck {
 public:
  SectorCheck(const BootCure& cure, std::string sectorTitle, bool withPartitionSpecials)
      : engine_(cure.engine),
        cure_(cure),
        sectorTitle_(std::move(sectorTitle)),
        withPartitionSpecials_(withPartitionSpecials) {}

  BootPassResult MatchBootSector(const Sector& sector);

 private:
  void RunPartitionSpecials();
  bool ConfirmPartitionSpecial(const PartitionSpecial& special);
  void ReportBootInfection(size_t record, std::vector<bool>& foundFlags);
  bool AskVaccinate(std::vector<std::string> promptLines);
  bool CureBootSector(size_t record);
  bool AttemptCure(const BootCureRecord& cureRecord);
  bool WriteCleanBootSector();

  Engine& engine_;
  BootCure cure_;
  std::string sectorTitle_;
  bool withPartitionSpecials_;
  BootPassResult pass_;

  std::optional<size_t> lastCuredBootRecord_;
  int curedPasses_ = 0;
  bool cleanSectorWritten_ = false;
};

}  // namespace kavalon
