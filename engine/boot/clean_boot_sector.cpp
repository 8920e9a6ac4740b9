/*
 * Makes a new boot sector for a diskette from what probing says of its size. BuildCleanBootSector
 * matches the probed geometry against a table of formats, then looks for evidence against that
 * match, first in the FAT and then in the infected sector's parameter block. When neither objects,
 * the system files in the root directory decide between a DOS and a Novell image. The write comes
 * last, so every refusal happens before it.
 */
#include "engine/boot/clean_boot_sector.h"

#include <array>

#include "base/dos_path.h"
#include "base/format.h"
#include "engine/boot/disk_probe.h"
#include "engine/boot/saved_address.h"

namespace kavalon {
namespace {

struct CleanBootTemplate {
  int cylinders;
  int heads;
  int sectorsPerTrack;
  uint8_t sectorsPerCluster;
  uint16_t rootEntries;
  uint8_t media;
  uint16_t sectorsPerFat;
  std::array<uint8_t, 4> novellSerialNumber;
};

// ProbeFormat matches on the first three numbers, so no two rows may share all three. 360 KB and
// 720 KB differ there only in the cylinders.
constexpr CleanBootTemplate TEMPLATES[] = {
    {40, 1, 8, 1, 64, 0xFE, 1, {0x63, 0x2C, 0xDF, 0x17}},    // 160 KB
    {40, 2, 8, 2, 112, 0xFF, 1, {0x53, 0x35, 0xE2, 0x17}},   // 320 KB
    {40, 1, 9, 1, 64, 0xFC, 2, {0x51, 0x15, 0x02, 0x14}},    // 180 KB
    {40, 2, 9, 2, 112, 0xFD, 2, {0x21, 0x16, 0xFC, 0x13}},   // 360 KB
    {80, 2, 9, 2, 112, 0xF9, 3, {0x63, 0x43, 0xE5, 0x17}},   // 720 KB
    {80, 2, 15, 1, 224, 0xF9, 7, {0x0D, 0x15, 0xFE, 0x13}},  // 1.2 MB
    {80, 2, 18, 1, 224, 0xF0, 9, {0x61, 0x0E, 0x01, 0x14}},  // 1.44 MB
};
constexpr uint16_t RESERVED_SECTORS = 1;
constexpr uint8_t FATS = 2;

constexpr uint8_t JUMP_TO_CODE[] = {0xEB, 0x3C, 0x90};
constexpr size_t OEM_NAME_OFFSET = 3;
constexpr size_t OEM_NAME_WIDTH = 8;

constexpr size_t JUMP_DISTANCE_OFFSET = 1;
// Takes the place of the 0x3C in JUMP_TO_CODE. A short jump counts from the byte behind it, so the
// code begins at 2 + 0x56 = 88 instead of 2 + 0x3C = 62.
constexpr uint8_t NOVELL_JUMP_DISTANCE = 0x56;
constexpr size_t SERIAL_NUMBER_OFFSET = 39;

// The two files that boot code loads, which are the first entries of a bootable diskette's root directory.
using SystemFiles = std::array<std::string_view, 2>;
constexpr SystemFiles SYSTEM_FILES[] = {{"IO      SYS", "MSDOS   SYS"}, {"IBMBIO  COM", "IBMDOS  COM"}};
constexpr size_t DIRECTORY_ENTRY_SIZE = 32;
// The names lie back to back, 475 + 11 = 486, in the directory's own form: eight characters and
// three, padded with spaces and without a dot.
constexpr std::array<size_t, 2> SYSTEM_NAME_OFFSETS = {475, 486};

const CleanBootTemplate* ProbeFormat(const BootCure& cure) {
  const int heads = CountDiskHeads(cure);
  const int sectorsPerTrack = CountSectorsPerTrack(cure);
  // Only tracks of nine sectors come on both 40 and 80 cylinders.
  int cylinders = sectorsPerTrack < 9 ? 40 : 80;
  // Cylinders count from 0, so 40 of them end at 39. Trying 41 lets a diskette with one extra
  // track still pass for one of 40.
  Sector probed{};
  if (sectorsPerTrack == 9 && !cure.Read({.head = 0, .cylinder = 41, .sector = 1}, probed)) cylinders = 40;

  for (const CleanBootTemplate& format : TEMPLATES) {
    if (format.cylinders == cylinders && format.heads == heads && format.sectorsPerTrack == sectorsPerTrack) {
      return &format;
    }
  }
  return nullptr;
}

// Probing takes a 40-track diskette with a few extra tracks for one of 80. A FAT that is whole knows better,
// and the wrong parameter block would put every file out of reach.
bool FatContradicts(const BootCure& cure, const CleanBootTemplate& format) {
  // A FAT that cannot be read, or lacks 0xFF in the two bytes behind the media byte, proves
  // nothing and lets the format stand. A 360 KB diskette probed as 720 KB has the media byte 0xFD
  // against the template's 0xF9 and is refused.
  constexpr uint16_t BEHIND_MEDIA_BYTE = 0xFFFF;
  Sector fat{};
  return cure.Read(OnFirstTrack(RESERVED_SECTORS + 1), fat) && ByteView(fat).U16(1) == BEHIND_MEDIA_BYTE &&
         fat[0] != format.media;
}

const SystemFiles* FindSystemFiles(const BootCure& cure, const CleanBootTemplate& format) {
  // Counted from 0 at the boot sector: for 1.44 MB, 1 + 2 * 9 = 19.
  const int firstRootSector = RESERVED_SECTORS + FATS * format.sectorsPerFat;
  Sector root{};
  if (!cure.Read(AddressOfSector(firstRootSector, format.sectorsPerTrack, format.heads), root))
    return nullptr;
  const ByteView entries(root);
  for (const SystemFiles& names : SYSTEM_FILES) {
    if (entries.Matches(0, AsBytes(names[0])) && entries.Matches(DIRECTORY_ENTRY_SIZE, AsBytes(names[1]))) {
      return &names;
    }
  }
  return nullptr;
}

// No such file, a failed seek and a short read all mean no, and the DOS image is then used.
bool IsNovellDos(FileOperations& files, int dosDrive) {
  constexpr int32_t MARK_FROM_END = 13232;
  const FileHandle file =
      files.HostOpenFile(Format("%c:\\IBMBIO.COM", DriveLetter(dosDrive)), FileAccess::READ);
  if (file == NO_FILE) return false;
  Sector block{};
  const bool read = files.HostSeekFile(file, -MARK_FROM_END, SeekOrigin::END) >= 0 &&
                    files.HostReadFile(file, block) == static_cast<int32_t>(block.size());
  files.HostCloseFile(file);
  return read && ByteView(block).Matches(0, AsBytes("Novell, Inc."));
}

// Takes the image by value, so the loaded boot tables stay unchanged. Its boot code is kept; the
// jump, the OEM name and the parameter block are replaced.
Sector WithParameterBlock(Sector image, const CleanBootTemplate& format) {
  const ByteSpan sector(image);
  sector.Put(0, JUMP_TO_CODE);
  sector.PutText(OEM_NAME_OFFSET, OEM_NAME_WIDTH, "KAVALON");
  sector.SetU16(parameter_block::BYTES_PER_SECTOR, SECTOR_SIZE);
  sector.SetU8(parameter_block::SECTORS_PER_CLUSTER, format.sectorsPerCluster);
  sector.SetU16(parameter_block::RESERVED_SECTORS, RESERVED_SECTORS);
  sector.SetU8(parameter_block::FATS, FATS);
  sector.SetU16(parameter_block::ROOT_ENTRIES, format.rootEntries);
  sector.SetU16(parameter_block::TOTAL_SECTORS, format.cylinders * format.heads * format.sectorsPerTrack);
  sector.SetU8(parameter_block::MEDIA, format.media);
  sector.SetU16(parameter_block::SECTORS_PER_FAT, format.sectorsPerFat);
  sector.SetU16(parameter_block::SECTORS_PER_TRACK, format.sectorsPerTrack);
  sector.SetU16(parameter_block::HEADS, format.heads);
  sector.SetU16(parameter_block::HIDDEN_SECTORS, 0);
  return image;
}

// A diskette of a standard size can still be laid out in its own way, and most viruses leave the parameter
// block that says so. One that names another medium came with the virus, and says nothing.
bool HasOwnLayout(ByteView infected, const CleanBootTemplate& format) {
  using namespace parameter_block;
  const Sector standardSector = WithParameterBlock({}, format);
  const ByteView standard(standardSector);
  // Compares from one field up to the start of another, with whatever lies between:
  // SECTORS_PER_CLUSTER to TOTAL_SECTORS also covers the reserved sectors, the number of FATs and
  // the root entries.
  const auto same = [&](size_t first, size_t end) {
    return infected.Matches(first, standard.Sub(first, end - first));
  };
  // The media byte, sectors per track and heads must agree before the other fields count. A 1.44
  // MB diskette with 2 sectors per cluster then has its own layout; one with 2862 sectors in total
  // does not, being just a track short of 2880.
  const bool isOfThisDiskette =
      HasParameterBlock(infected) && same(MEDIA, SECTORS_PER_FAT) && same(SECTORS_PER_TRACK, HIDDEN_SECTORS);
  // A virus may have taken sectors off the volume, but never adds any.
  return isOfThisDiskette &&
         (!same(SECTORS_PER_CLUSTER, TOTAL_SECTORS) || !same(SECTORS_PER_FAT, SECTORS_PER_TRACK) ||
          infected.U16(TOTAL_SECTORS) > standard.U16(TOTAL_SECTORS));
}

Sector NovellBootSector(const Sector& image, const CleanBootTemplate& format) {
  Sector sector = WithParameterBlock(image, format);
  // Must follow WithParameterBlock, which puts the DOS jump there.
  sector[JUMP_DISTANCE_OFFSET] = NOVELL_JUMP_DISTANCE;
  ByteSpan(sector).Put(SERIAL_NUMBER_OFFSET, format.novellSerialNumber);
  return sector;
}

Sector DosBootSector(const Sector& image, const CleanBootTemplate& format, const SystemFiles* names) {
  Sector sector = WithParameterBlock(image, format);
  for (size_t i = 0; names != nullptr && i < names->size(); ++i) {
    ByteSpan(sector).Put(SYSTEM_NAME_OFFSETS[i], AsBytes((*names)[i]));
  }
  return sector;
}

}  // namespace

bool BuildCleanBootSector(const BootCure& cure) {
  // A hard disk leaves the same way as an unknown format: without a template the two checks that
  // need one are skipped.
  const CleanBootTemplate* format = cure.IsDiskette() ? ProbeFormat(cure) : nullptr;
  if (format == nullptr || FatContradicts(cure, *format) || HasOwnLayout(cure.bootSectorBuffer, *format)) {
    return cure.Fail(INVALID_DISK_FORMAT_TEXT);
  }

  const auto& images = cure.engine.data.BootTables();
  // Null does not stop the cure: the DOS image is then written with the names that it already
  // holds.
  const SystemFiles* names = FindSystemFiles(cure, *format);
  const bool novell = names != nullptr && IsNovellDos(cure.engine.files, cure.drive);
  return cure.WriteBack(novell ? NovellBootSector(images.novellBootSector, *format)
                               : DosBootSector(images.bootSector, *format, names));
}

}  // namespace kavalon
