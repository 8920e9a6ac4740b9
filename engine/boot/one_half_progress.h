// The sector of One-Half's body in which a decryption keeps its place. Decrypting a sector twice encrypts
// it again, so before a run of sectors is written the record names it and holds the first word of each of
// them. That word tells a later run, sector by sector, whether the write took place.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "base/disk_types.h"

namespace kavalon {

// Consecutive sectors of one track.
struct PendingSectors {
  SectorAddress start;
  std::vector<uint16_t> encryptedFirstWords;
};

class OneHalfProgressRecord {
 public:
  static constexpr int MAX_PENDING_SECTORS = 63;

  Sector& Contents() { return sector_; }

  bool IsUnderWay() const;
  int LastFinishedHead() const;
  // None in a record that names only its last finished head.
  std::optional<PendingSectors> Pending() const;

  // Marks the decryption as under way. The sectors are as they were read, still encrypted.
  void SetPending(SectorAddress start, ByteView sectors);
  void SetHeadFinished(int head);
  void SetFinished();

 private:
  Sector sector_{};
};

}  // namespace kavalon
