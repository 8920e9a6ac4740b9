// Raw disk images made to look infected by the Test.* boot viruses of the shipped data file. The sectors
// that they get hold a text and the numbers that a cure needs; their only instruction halts the machine.
#pragma once

#include "base/bytes.h"
#include "base/disk_types.h"

namespace kavalon {

// Test.Boot, on a formatted diskette. Its boot sector moves to the last sector of the root directory,
// where it also stays after the cure.
void InfectDiskette(ByteSpan image);

// Test.Partition, on a hard disk. Its master boot record moves to this sector of the first track.
constexpr int SAVED_PARTITION_SECTOR = 7;
void InfectPartitionTable(ByteSpan image);

// Test.One-Half, on a hard disk, with the cylinders from the first up to the end one encrypted. It takes
// ONE_HALF_SECTORS of the first track, beginning with the one that gets the master boot record.
constexpr int ONE_HALF_SAVED_SECTOR = 2;
constexpr int ONE_HALF_SECTORS = 6;
void InfectWithOneHalf(ByteSpan image, DiskGeometry geometry, int firstCylinder, int endCylinder);

}  // namespace kavalon
