/*
 * Measures a disk by verifying sectors upward until the first failure, which ends the count.
 */
#include "engine/boot/disk_probe.h"

namespace kavalon {
namespace {

constexpr int FIRST_PROBED_SECTOR = 8;
constexpr int LAST_PROBED_SECTOR = 400;
constexpr int PROBED_HEADS = 40;

}  // namespace

int CountSectorsPerTrack(const BootCure& cure) {
  for (int sector = FIRST_PROBED_SECTOR; sector <= LAST_PROBED_SECTOR; ++sector) {
    // Sectors count from 1, so a failure at 19 means 18. Heads count from 0, so there the failing
    // number is itself the count.
    if (!cure.Verify(OnFirstTrack(sector))) return sector - 1;
  }
  return 0;
}

int CountDiskHeads(const BootCure& cure) {
  for (int head = 0; head < PROBED_HEADS; ++head) {
    if (!cure.Verify({.head = head, .cylinder = 0, .sector = 1})) return head;
  }
  return 0;
}

}  // namespace kavalon
