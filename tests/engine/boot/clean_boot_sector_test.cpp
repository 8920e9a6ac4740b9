/*
 * Checks the boot sector that the engine builds for a diskette when the original is lost. Diskette
 * makes real images with mtools, which must be installed; Ruin or Mark then damages the first
 * sector, and a rig scans it with one chosen cure. The results are compared with the sector
 * mformat wrote, with the templates in the definitions, and by letting mtype read a file from the
 * cured disk. Formats the engine does not know must be left as they are.
 */
#include <gmock/gmock.h>

#include "tests/support/boot/boot_rig.h"
#include "tests/support/machine/child_process.h"

namespace kavalon {
namespace {

using Files = std::vector<std::pair<std::string, Bytes>>;

// The block that describes the disk's layout fills bytes 11 to 29, so a template compared from
// byte 30 on is free of values that vary with the format.
constexpr size_t PARAMETER_BLOCK_OFFSET = 11;
constexpr size_t PARAMETER_BLOCK_SIZE = 19;

// Formatted and filled by mtools.
TestDisk Diskette(int kilobytes, const Files& files, const std::string& rootSectors = "") {
  const TempFolder folder;
  const std::string path = folder.Path() / "disk.img";
  std::vector<std::string> format = {"mformat", "-C", "-f", std::to_string(kilobytes), "-i", path, "::"};
  if (!rootSectors.empty()) format.insert(format.begin() + 1, {"-r", rootSectors});
  RunTool({format});
  // Files are copied one at a time in the order given, so on the new disk the first becomes the
  // first directory entry. The tests for system files depend on that.
  for (const auto& [name, bytes] : files) {
    WriteHostFile(folder.Path() / name, bytes);
    RunTool({{"mcopy", "-i", path, folder.Path() / name, "::"}});
  }
  TestDisk disk('A', {1, 1, 1});
  disk.image = ReadHostFile(path);
  return disk;
}

void Ruin(TestDisk& disk) {
  // Wipes the parameter block too, so the cure cannot read the layout from this sector. The mark
  // has to come afterwards, or the fill would erase it and nothing would be found.
  disk.First().Fill(0xE5);
  Mark(disk.First(), "Virus");
}

VirusDefinitions CuredBy(uint16_t id) { return BootDefinitions({"Virus"}, {{.bootCureId = id}}); }

class CleanBootSector : public testing::TestWithParam<int> {};

TEST_P(CleanBootSector, MakesARuinedDisketteReadableAndKeepsItsSystemNames) {
  const std::string text(3000, 'x');
  TestDisk disk =
      Diskette(GetParam(), {{"IBMBIO.COM", Bytes(14000, 1)}, {"IBMDOS.COM", AsBytes(text).ToBytes()}});
  // Kept from before the damage, to tell whether the lost parameters were worked out correctly.
  const Bytes formatted = disk.image;
  Ruin(disk);
  BootRig rig(CuredBy(17), {disk});
  rig.Scan('A');

  const Bytes image = rig.Image('A');
  const ByteView cured(image);
  // The jump leads to byte 62: 2 for its own length plus 0x3C.
  EXPECT_TRUE(cured.Matches(0, AsBytes("\xEB\x3C\x90KAVALON")));
  EXPECT_EQ(cured.Array<PARAMETER_BLOCK_SIZE>(PARAMETER_BLOCK_OFFSET),
            ByteView(formatted).Array<PARAMETER_BLOCK_SIZE>(PARAMETER_BLOCK_OFFSET));
  // Both names are stored as in the directory, eight characters and three, padded with spaces and
  // without a dot.
  EXPECT_EQ(cured.Text(475, 22), "IBMBIO  COMIBMDOS  COM");
  EXPECT_TRUE(cured.Sub(SECTOR_SIZE) == ByteView(formatted).Sub(SECTOR_SIZE));
  // An independent tool reads the whole file only if the rebuilt parameters describe the disk
  // correctly.
  EXPECT_EQ(RunTool({{"mtype", "-i", rig.ImagePath('A'), "::IBMDOS.COM"}}), text);
}

INSTANTIATE_TEST_SUITE_P(, CleanBootSector, testing::Values(160, 180, 320, 360, 720, 1200, 1440),
                         testing::PrintToStringParamName());

TEST(CleanBootImage, IsTakenAsItIsWithoutSystemFiles) {
  // The first file has a system name but the second has not, so the pair does not count as a
  // system and the names in the template stay.
  TestDisk disk = Diskette(360, {{"IBMBIO.COM", Bytes(10)}, {"GAME.COM", Bytes(10)}});
  Ruin(disk);
  for (const uint16_t id : {3, 17, 31}) {
    BootRig rig(CuredBy(id), {disk});
    rig.Scan('A');
    EXPECT_EQ(rig.Report().size(), 3U) << "the routine itself builds it, and not the last resort";
    EXPECT_TRUE(ByteView(rig.Image('A')).Matches(30, ByteView(CuredBy(id).boot.bootSector).Sub(30)));
  }
}

TEST(CleanBootImage, IsNovellsWhenTheBiosFileHasItsMark) {
  Bytes bios(20000);
  // The mark is placed 13232 bytes before the end, which is byte 6768 of these 20000.
  ByteSpan(bios).Put(bios.size() - 13232, AsBytes("Novell, Inc."));
  TestDisk disk = Diskette(360, {{"IBMBIO.COM", bios}, {"IBMDOS.COM", Bytes(10)}});
  Ruin(disk);
  BootRig rig(CuredBy(17), {disk});
  rig.Scan('A');
  const Bytes image = rig.Image('A');
  // The jump differs from the ordinary sector's 0x3C, which shows that the other template was
  // chosen.
  EXPECT_EQ(image[1], 0x56);
  EXPECT_EQ(ByteView(image).U32(39), 0x13FC1621U);
  EXPECT_TRUE(ByteView(image).Matches(43, ByteView(CuredBy(17).boot.novellBootSector).Sub(43)));
}

TEST(CleanBootImage, IsNotWrittenToAnUnknownFormat) {
  TestDisk withExtraTracks = Diskette(360, {});
  // 42 tracks instead of the usual 40 give a size that matches no known format. The other disk has
  // 36 sectors per track.
  withExtraTracks.image.resize(42 * 2 * 9 * SECTOR_SIZE);
  for (TestDisk disk : {TestDisk('A', {80, 2, 36}), withExtraTracks}) {
    Ruin(disk);
    // Id 0 has no cure of its own, so the scan turns to creating a clean sector, and that has to
    // fail here.
    BootRig rig(CuredBy(0), {disk});
    rig.Scan('A');
    EXPECT_THAT(rig.Report(),
                testing::IsSupersetOf({"  Clean boot sector creation failed.",
                                       "  Error: Invalid disk format. ", "  Virus not removed."}));
    EXPECT_TRUE(rig.Image('A') == disk.image);
  }
}

TEST(CleanBootImage, IsNotWrittenOverAParameterBlockWithALayoutOfItsOwn) {
  for (const bool standard : {true, false}) {
    // Four root directory sectors are not the standard for 1440K. The sector is marked but not
    // wiped, so the unusual block can still be read, and replacing it with standard values would
    // make the files unreachable.
    TestDisk disk = Diskette(1440, {}, standard ? "" : "4");
    Mark(disk.First(), "Virus");
    BootRig rig(CuredBy(17), {disk});
    rig.Scan('A');
    EXPECT_EQ(rig.Report().back(), standard ? "  Virus removed successfully." : "  Virus not removed.");
    EXPECT_EQ(rig.Image('A') != disk.image, standard);
  }
}

TEST(DisketteAsHardDisk, KeepsItsParameterBlock) {
  TestDisk disk = Diskette(360, {});
  // The letter makes the engine treat the image as a hard disk, although its first sector is a
  // diskette's, with a parameter block where a master boot record has code.
  disk.letter = 'D';
  disk.First().Sub(PARTITION_TABLE_OFFSET, PARTITION_TABLE_SIZE).Fill(0);
  Mark(disk.First(), "Virus");
  BootRig rig(BootDefinitions({"Virus"}, {{.hardDisk = {0, 0, 1, 10}}}), {disk});
  rig.Scan('D');
  EXPECT_EQ(rig.Report().back(), "  Virus not removed.");
  EXPECT_TRUE(rig.Image('D') == disk.image);
}

}  // namespace
}  // namespace kavalon
