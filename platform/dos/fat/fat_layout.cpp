/*
 * Works out where a volume's tables, root directory and clusters lie, and how wide a table entry
 * is. The measures come from the boot sector or, for a diskette whose boot sector gives no usable
 * ones, from the media byte that begins its table. Both go through LayOut, which rejects measures
 * that do not fit together.
 */
#include "platform/dos/fat/fat_layout.h"

#include <algorithm>
#include <bit>

#include "base/boot_record.h"
#include "platform/bios/disk_layout.h"
#include "platform/dos/fat/fat_slot.h"

namespace kavalon {
namespace {

constexpr int64_t SECTOR = SECTOR_SIZE;
// These limit the number of clusters, not the highest cluster number: 4084 clusters still have
// 12-bit entries, 4085 have 16-bit ones.
constexpr int64_t MAX_FAT12_CLUSTERS = 4084;
constexpr int64_t MAX_FAT16_CLUSTERS = 65524;
constexpr int MAX_TABLES = 2;

struct Measures {
  uint8_t clusterSectors;
  int reservedSectors;
  int tableCount;
  int tableSectors;
  int rootEntries;
  int64_t sectorCount;
};

// The 16-bit sector count is 0 on volumes too large for it, and the 32-bit one holds then.
std::optional<Measures> StatedMeasures(ByteView boot) {
  using namespace parameter_block;
  if (boot.U16(BYTES_PER_SECTOR) != SECTOR_SIZE) return std::nullopt;
  return Measures{
      .clusterSectors = boot.U8(SECTORS_PER_CLUSTER),
      .reservedSectors = boot.U16(RESERVED_SECTORS),
      .tableCount = boot.U8(FATS),
      .tableSectors = boot.U16(SECTORS_PER_FAT),
      .rootEntries = boot.U16(ROOT_ENTRIES),
      .sectorCount = boot.U16(TOTAL_SECTORS) != 0 ? boot.U16(TOTAL_SECTORS) : boot.U32(LARGE_TOTAL_SECTORS)};
}

// A table begins with the media byte and two bytes of FFh.
std::optional<Measures> MeasuresByMediaByte(ByteView table, int64_t sectorCount) {
  const DisketteFormat* format =
      table.U16(1) == 0xFFFF ? DisketteFormatOf(table.U8(0), sectorCount) : nullptr;
  if (!format) return std::nullopt;
  // The one reserved sector is the boot sector, which is why Of passes the second sector as the
  // start of the table.
  return Measures{format->clusterSectors,         1, MAX_TABLES, format->tableSectors, format->rootEntries,
                  SectorCountOf(format->geometry)};
}

std::optional<FatLayout> LayOut(const std::optional<Measures>& measures, int64_t start, int64_t end) {
  // The single-bit test also turns away 0, by which the cluster count would otherwise be divided.
  if (!measures || !std::has_single_bit(measures->clusterSectors) || measures->reservedSectors == 0 ||
      measures->tableCount == 0 || measures->tableCount > MAX_TABLES || measures->rootEntries == 0) {
    return std::nullopt;
  }
  FatLayout layout = {.tableOffset = start + measures->reservedSectors * SECTOR,
                      .tableLength = measures->tableSectors * SECTOR,
                      .tableCount = measures->tableCount,
                      .rootLength = static_cast<int64_t>(measures->rootEntries * SLOT_LENGTH),
                      .clusterLength = measures->clusterSectors * SECTOR};
  layout.rootOffset = layout.tableOffset + layout.tableCount * layout.tableLength;
  // The data begins on a whole sector: 100 root entries take 3200 bytes, which are rounded up to
  // 3584.
  layout.dataOffset = layout.rootOffset + (layout.rootLength + SECTOR - 1) / SECTOR * SECTOR;

  // With 2880 sectors, 1 reserved, two tables of 9 and 224 root entries, the data starts at sector
  // 33. At one sector a cluster that leaves 2847 clusters and so 12-bit entries.
  const int64_t clusters =
      (start + measures->sectorCount * SECTOR - layout.dataOffset) / layout.clusterLength;
  layout.entryBits = clusters <= MAX_FAT12_CLUSTERS ? 12 : 16;
  // The table also has entries for the two numbers before the first cluster.
  const bool tableSuffices = (FIRST_CLUSTER + clusters) * layout.entryBits <= layout.tableLength * 8;
  if (clusters < 1 || clusters > MAX_FAT16_CLUSTERS || !tableSuffices || layout.dataOffset > end)
    return std::nullopt;
  layout.clusterEnd = FIRST_CLUSTER + static_cast<int>(clusters);
  // If that volume's image ends after 1000 sectors, 967 clusters are present: presentEnd is 969,
  // while clusterEnd stays 2849.
  layout.presentEnd =
      FIRST_CLUSTER + static_cast<int>(std::min(clusters, (end - layout.dataOffset) / layout.clusterLength));
  return layout;
}

}  // namespace

std::optional<FatLayout> FatLayout::Of(DiskImage& image) {
  const std::optional<VolumeExtent> extent = image.Extent();
  if (!extent) return std::nullopt;
  const int64_t start = extent->firstSector * SECTOR;
  const int64_t end = std::min(start + extent->sectorCount * SECTOR, image.Size());
  std::array<uint8_t, 2 * SECTOR_SIZE> sectors{};
  if (image.Read(start, sectors) != DosError::NONE) return std::nullopt;

  const std::optional<FatLayout> stated = LayOut(StatedMeasures(sectors), start, end);
  if (stated || !image.IsDiskette()) return stated;
  return LayOut(MeasuresByMediaByte(ByteView(sectors).Sub(SECTOR_SIZE), extent->sectorCount), start, end);
}

}  // namespace kavalon
