/*
 * Builds FAT images with mkfs.fat and then works on them through command-line tools, each run as a
 * child process. A diskette image is one bare volume, while a hard disk has a partition sector in
 * front of it. The constructor settles the volume's byte offset, and all later access depends on
 * it.
 */
#include "tests/support/machine/disk_images.h"

#include "base/disk_types.h"
#include "tests/support/machine/child_process.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t HEADS = 16;
constexpr uint32_t TRACK_SECTORS = 63;
constexpr uint32_t SMALL_PARTITION_SECTORS = 0x10000;

uint32_t SectorsOf(DiskFormat format) {
  switch (format) {
    case DiskFormat::DISKETTE_360: return 720;
    case DiskFormat::DISKETTE_720: return 1440;
    case DiskFormat::DISKETTE_1200: return 2400;
    case DiskFormat::DISKETTE_1440: return 2880;
    case DiskFormat::HARD_DISK_10MB: return 20 * HEADS * TRACK_SECTORS;
    case DiskFormat::HARD_DISK_40MB: return 80 * HEADS * TRACK_SECTORS;
  }
  return 0;
}

Sector PartitionSector(uint32_t diskSectors) {
  // A disk of 20160 sectors has 20 cylinders of 1008, so the last is 19. One byte is enough up to
  // 256 cylinders.
  const auto lastCylinder = static_cast<uint8_t>(diskSectors / (HEADS * TRACK_SECTORS) - 1);
  const uint8_t type = diskSectors < SMALL_PARTITION_SECTORS ? 4 : 6;
  // Head 1, sector 1 of cylinder 0 is the same place as absolute sector 63, given again in the
  // entry's second half. The two forms must agree.
  Bytes entry = {0x80, 1, 1, 0, type, HEADS - 1, TRACK_SECTORS, lastCylinder};
  AppendU32(entry, TRACK_SECTORS);
  AppendU32(entry, diskSectors - TRACK_SECTORS);
  Sector sector{};
  ByteSpan(sector).Put(0x1BE, entry);
  ByteSpan(sector).SetU16(0x1FE, 0xAA55);
  return sector;
}

}  // namespace

TestImage::TestImage(fs::path path, DiskFormat format) : path_(std::move(path)) {
  const uint32_t sectors = SectorsOf(format);
  fs::remove(path_);
  // This relies on the enum listing all diskettes before the hard disks.
  if (format < DiskFormat::HARD_DISK_10MB) {
    // The size is given in blocks of 1024 bytes, hence half the sectors. With -C the file must not
    // exist yet, so the old one is removed first.
    RunTool({{"mkfs.fat", "--invariant", "-C", path_, std::to_string(sectors / 2)}});
    return;
  }
  volumeOffset_ = TRACK_SECTORS * SECTOR_SIZE;
  WriteHostFile(path_, PartitionSector(sectors));
  fs::resize_file(path_, sectors * SECTOR_SIZE);
  // The hidden sectors (-h63) and the offset must both match the partition's start.
  RunTool({{"mkfs.fat", "--invariant", "-F16", "-s4", "-a", "-g16/63", "-h63", "--offset=63", path_}});
}

std::string TestImage::Tool(const std::string& tool, const std::vector<std::string>& arguments) const {
  // mtools reads the number after @@ as a byte offset: 0 for a diskette, 63 * 512 = 32256 for a
  // hard disk.
  Command command = {.arguments = {tool, "-i", path_.string() + "@@" + std::to_string(volumeOffset_)},
                     .environment = {"MTOOLS_SKIP_CHECK=1", "LC_ALL=C.UTF-8"}};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  return RunTool(command);
}

void TestImage::Put(const std::string& path, ByteView bytes) const {
  const TempFolder folder;
  // mcopy takes its source from a host file, so the bytes pass through a temporary one.
  WriteHostFile(folder.Path() / "file", bytes);
  Tool("mcopy", {"-o", folder.Path() / "file", "::" + path});
}

Bytes TestImage::Get(const std::string& path) const {
  return AsBytes(Tool("mtype", {"::" + path})).ToBytes();
}

std::string TestImage::Faults() const {
  // fsck.fat takes no offset.
  const TempFolder folder;
  const fs::path volume = folder.Path() / "volume";
  RunTool({{"dd", "if=" + path_.string(), "of=" + volume.string(), "bs=64K", "iflag=skip_bytes",
            "skip=" + std::to_string(volumeOffset_), "conv=sparse"}});
  // RunTool would throw on a nonzero exit code, which is a finding here.
  const CommandResult result = RunCommand({{"fsck.fat", "-n", volume}});
  // A sound volume gets the program's version and one line of figures.
  const bool isSound =
      result.exitCode == 0 && std::count(result.output.begin(), result.output.end(), '\n') == 2;
  return isSound ? "" : result.output + result.errors;
}

}  // namespace kavalon
