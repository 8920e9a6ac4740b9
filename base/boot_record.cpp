/*
 * Recognises a volume's boot sector by two fields of its parameter block, and unpacks the 16-byte
 * rows of a partition table. Reads go through views that give zeros past their end, so an empty
 * sector yields no match and no partitions.
 */
#include "base/boot_record.h"

namespace kavalon {
namespace {

constexpr uint8_t LOWEST_MEDIA_BYTE = 0xF0;
constexpr size_t PARTITION_ROW_SIZE = 16;
constexpr uint8_t ACTIVE = 0x80;

}  // namespace

bool HasParameterBlock(ByteView sector) {
  return sector.U16(parameter_block::BYTES_PER_SECTOR) == SECTOR_SIZE &&
         sector.U8(parameter_block::MEDIA) >= LOWEST_MEDIA_BYTE;
}

std::vector<Partition> PartitionsOf(ByteView sector) {
  std::vector<Partition> partitions;
  for (size_t offset = 0; offset < PARTITION_TABLE_SIZE; offset += PARTITION_ROW_SIZE) {
    const ByteView row = sector.Sub(PARTITION_TABLE_OFFSET + offset, PARTITION_ROW_SIZE);
    const Partition partition = {.type = row.U8(4),
                                 .start = UnpackAddress(row.U8(1), row.U16(2)),
                                 .end = UnpackAddress(row.U8(5), row.U16(6)),
                                 .extent = {row.U32(8), row.U32(12)}};
    const bool isUsed =
        partition.type != 0 && partition.extent.firstSector > 0 && partition.extent.sectorCount > 0;
    // The status byte may be 00h or 80h. With 81h, masking off 80h leaves 1, so the row is
    // dropped.
    if (isUsed && (row.U8(0) & ~ACTIVE) == 0) partitions.push_back(partition);
  }
  return partitions;
}

}  // namespace kavalon
