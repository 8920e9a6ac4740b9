/*
 * Derives a disk's geometry and volume from two inputs, its sector count and its first sector;
 * nothing here reads a disk or keeps state. SectorNumber is the one place where an address becomes
 * a number, and TracksOf uses it to test track shapes against a partition. The geometry functions
 * settle heads and sectors per track first and mostly leave the cylinders to Covering.
 */
#include "platform/bios/disk_layout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kavalon {
namespace {

// By rising size.
constexpr DisketteFormat DISKETTE_FORMATS[] = {
    {{40, 1, 8}, 0xFE, 1, 1, 64},   {{40, 1, 9}, 0xFC, 1, 2, 64},   {{40, 2, 8}, 0xFF, 2, 1, 112},
    {{40, 2, 9}, 0xFD, 2, 2, 112},  {{80, 2, 9}, 0xF9, 2, 3, 112},  {{80, 2, 15}, 0xF9, 1, 7, 224},
    {{80, 2, 18}, 0xF0, 1, 9, 224}, {{80, 2, 36}, 0xF0, 2, 9, 240},
};
// Diskettes are sometimes formatted past their last regular track: 2,952 sectors are 82 cylinders
// of 2 x 18, two more than the format has.
constexpr int MAX_EXTRA_CYLINDERS = 4;
constexpr int MAX_CYLINDERS = 1024;
constexpr int MAX_TRACK_SECTORS = 63;

constexpr DiskGeometry USUAL_TRACKS = {.heads = 16, .sectorsPerTrack = MAX_TRACK_SECTORS};
constexpr DiskGeometry TRANSLATED_TRACKS = {.heads = 255, .sectorsPerTrack = MAX_TRACK_SECTORS};

constexpr uint8_t FAT_TYPES[] = {0x01, 0x04, 0x06, 0x0E, 0x11, 0x14, 0x16, 0x1E};

// A partition gives its bounds both as addresses and as sector numbers, and only the right tracks agree.
std::optional<DiskGeometry> TracksOf(const Partition& partition) {
  const auto agree = [](DiskGeometry tracks, SectorAddress address, int64_t number) {
    // With the largest cylinder count, the heads and sectors under test decide the outcome, not
    // the size of the disk.
    tracks.cylinders = MAX_CYLINDERS;
    return SectorNumber(tracks, address) == number;
  };
  const auto [first, count] = partition.extent;
  // If the partition fills its last cylinder, its end address shows the track shape: head 15,
  // sector 63 means 16 heads of 63 sectors.
  const DiskGeometry endingOnACylinder = {.heads = partition.end.head + 1,
                                          .sectorsPerTrack = partition.end.sector};
  for (const DiskGeometry& tracks : {endingOnACylinder, TRANSLATED_TRACKS, USUAL_TRACKS}) {
    // The start alone proves little. Cylinder 0, head 1, sector 1 is number 63 with 16 heads as
    // well as with 255, so the end must agree too.
    if (agree(tracks, partition.start, first) && agree(tracks, partition.end, first + count - 1))
      return tracks;
  }
  // The end of a large partition has no address.
  if (agree(endingOnACylinder, partition.start, first)) return endingOnACylinder;
  return std::nullopt;
}

// Rounds up, so a partly filled last cylinder counts: at 2 x 18, 2,880 sectors give 80 cylinders
// and 2,881 give 81. Heads and sectors per track must not be zero, as their product is the
// divisor.
DiskGeometry Covering(int64_t sectorCount, DiskGeometry tracks) {
  const int cylinderSectors = tracks.heads * tracks.sectorsPerTrack;
  tracks.cylinders = static_cast<int>(
      std::clamp<int64_t>((sectorCount + cylinderSectors - 1) / cylinderSectors, 1, MAX_CYLINDERS));
  return tracks;
}

}  // namespace

// Cylinders and heads count from 0 but sectors from 1, hence the final subtraction. With 2 heads
// of 18 sectors, cylinder 1, head 0, sector 1 is number 36.
std::optional<int64_t> SectorNumber(const DiskGeometry& geometry, SectorAddress address) {
  const bool exists = address.cylinder >= 0 && address.cylinder < geometry.cylinders && address.head >= 0 &&
                      address.head < geometry.heads && address.sector >= 1 &&
                      address.sector <= geometry.sectorsPerTrack;
  if (!exists) return std::nullopt;
  return (int64_t{address.cylinder} * geometry.heads + address.head) * geometry.sectorsPerTrack +
         address.sector - 1;
}

// Size must decide because formats share media bytes: F9h stands for both 1,440 and 2,400 sectors,
// and 2,000 is nearer to the latter. A tie goes to the smaller format, and an unlisted byte gives
// null.
const DisketteFormat* DisketteFormatOf(uint8_t mediaByte, int64_t sectorCount) {
  const auto distance = [sectorCount](const DisketteFormat& format) {
    return std::abs(SectorCountOf(format.geometry) - sectorCount);
  };
  const DisketteFormat* nearest = nullptr;
  for (const DisketteFormat& format : DISKETTE_FORMATS) {
    if (format.mediaByte == mediaByte && (!nearest || distance(format) < distance(*nearest)))
      nearest = &format;
  }
  return nearest;
}

DiskGeometry DisketteGeometry(int64_t sectorCount, ByteView bootSector) {
  for (const DisketteFormat& format : DISKETTE_FORMATS) {
    const DiskGeometry geometry = Covering(sectorCount, format.geometry);
    const int extra = geometry.cylinders - format.geometry.cylinders;
    if (SectorCountOf(geometry) == sectorCount && extra >= 0 && extra <= MAX_EXTRA_CYLINDERS) return geometry;
  }
  const DiskGeometry stated = {.heads = bootSector.U16(parameter_block::HEADS),
                               .sectorsPerTrack = bootSector.U16(parameter_block::SECTORS_PER_TRACK)};
  // These bounds also keep a zero from a blank boot sector out of Covering's division.
  if (stated.heads >= 1 && stated.heads <= 2 && stated.sectorsPerTrack >= 1 &&
      stated.sectorsPerTrack <= MAX_TRACK_SECTORS) {
    return Covering(sectorCount, stated);
  }
  for (const DisketteFormat& format : DISKETTE_FORMATS) {
    // Relies on the table's rising order to find the smallest format that holds the image: 1,000
    // sectors get the one of 1,440.
    if (SectorCountOf(format.geometry) >= sectorCount) return format.geometry;
  }
  return Covering(sectorCount, USUAL_TRACKS);
}

DiskGeometry HardDiskGeometry(int64_t sectorCount, ByteView partitionSector) {
  for (const Partition& partition : PartitionsOf(partitionSector)) {
    if (const std::optional<DiskGeometry> tracks = TracksOf(partition)) return Covering(sectorCount, *tracks);
  }
  return Covering(sectorCount, USUAL_TRACKS);
}

bool HasReservedCylinder(const DiskGeometry& geometry, ByteView partitionSector) {
  const int64_t lastCylinder = SectorCountOf(geometry) - geometry.heads * geometry.sectorsPerTrack;
  const std::vector<Partition> partitions = PartitionsOf(partitionSector);
  // all_of is true of an empty list, so a disk without partitions has to be ruled out first.
  return !partitions.empty() &&
         std::all_of(partitions.begin(), partitions.end(), [&](const Partition& partition) {
           // The sum is the first sector after the partition, so one that ends right before the
           // last cylinder still passes.
           return partition.extent.firstSector + partition.extent.sectorCount <= lastCylinder;
         });
}

std::optional<VolumeExtent> FirstFatPartition(int64_t sectorCount, ByteView partitionSector) {
  for (const Partition& partition : PartitionsOf(partitionSector)) {
    const bool isFat =
        std::find(std::begin(FAT_TYPES), std::end(FAT_TYPES), partition.type) != std::end(FAT_TYPES);
    if (isFat && partition.extent.firstSector < sectorCount) return partition.extent;
  }
  return std::nullopt;
}

}  // namespace kavalon
