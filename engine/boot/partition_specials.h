// Two viruses that encrypt their master boot record anew on every disk, so that no pattern finds them.
#pragma once

#include <functional>
#include <string_view>

#include "engine/boot/boot_cure.h"

namespace kavalon {

// Reports a find and asks. True when it is to be cured.
using ConfirmSpecial = std::function<bool()>;

struct PartitionSpecial {
  std::string_view virusName;
  // True when it cured. It leaves an error text only when the user has to be told of a failure.
  bool (*checkAndCure)(const BootCure& cure, const ConfirmSpecial& confirm);
  std::string_view reportLine;
};

// Each checks the disk's master boot record, and when it holds its virus cures it if `confirm` agrees.
bool CureInvisibleManPartition(const BootCure& cure, const ConfirmSpecial& confirm);
bool CureHareKrsnaPartition(const BootCure& cure, const ConfirmSpecial& confirm);

constexpr PartitionSpecial PartitionSpecialTable[] = {
    {"Invisible-Man", CureInvisibleManPartition, "Invisible-Man virus was found."},
    {"HareKrsna.7786", CureHareKrsnaPartition, "  Found HareKrsna Virus."},
};

}  // namespace kavalon
