/*
 * Follows a boot scan from the first read to the last report line: what is found, asked, cured,
 * retried and given up. BootRig plays disks, user and host; it records the infections it was asked
 * about and lets a test refuse, cancel or inject disk errors. Scan runs the whole procedure on a
 * drive, while Match handles one sector already in hand, as the monitor does. Since a cure may
 * uncover another virus, bring the same one back or fail, many cases arrange what the sector holds
 * after each pass.
 */
#include <gmock/gmock.h>

#include "tests/support/boot/boot_rig.h"
#include "tools/specimens/boot_specimens.h"

namespace kavalon {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char REMOVED[] = "  Virus removed successfully.";
constexpr char NOT_REMOVED[] = "  Virus not removed.";
constexpr char GAVE_UP[] = "  Error:   Multiple infections... ";

// Returns a report of fewer than two lines whole, instead of reaching back before its start.
std::vector<std::string> LastLines(const BootRig& rig) {
  return {rig.Report().end() - std::min<size_t>(rig.Report().size(), 2), rig.Report().end()};
}

TEST(BootScan, CuresTheShippedDisketteSpecimenAndSaysSo) {
  TestDisk disk('A', GEOMETRY_1440);
  // Has to be copied before the specimen goes in, because the sector is overwritten in place.
  const Bytes original = disk.First().ToBytes();
  InfectDiskette(disk.image);
  BootRig rig(ShippedDefinitions(), {disk});
  EXPECT_EQ(rig.Scan('A'), BootScanResult::DONE);

  // Only the first sector is put back. Whatever else the specimen wrote to the diskette stays in
  // the expected image, since the cure leaves it there.
  disk.First().Put(0, original);
  EXPECT_TRUE(rig.Image('A') == disk.image);
  EXPECT_THAT(rig.host.output.headings, ElementsAre("*** Scanning boot sector ***"));
  EXPECT_EQ(rig.host.output.window,
            "Boot sector of drive A\n  Infected by Test.Boot virus.\n  Virus removed successfully.");
  EXPECT_THAT(rig.Report(), ElementsAre("Boot sector of drive A", "  Infected by Test.Boot virus.", REMOVED));
  ASSERT_EQ(rig.infections.size(), 1U);
  EXPECT_THAT(rig.infections[0].promptLines,
              ElementsAre("Boot sector of drive A", "      Infected by Test.Boot virus.      "));
}

TEST(BootScan, CuresTheSameVirusOnBothHardDisks) {
  std::vector<TestDisk> disks = {{'C', SMALL_HARD_DISK}, {'D', SMALL_HARD_DISK}};
  for (TestDisk& disk : disks) InfectPartitionTable(disk.image);
  BootRig rig(ShippedDefinitions(), disks);
  // Scanning C covers D as well, so one call has to report and cure both disks.
  EXPECT_EQ(rig.Scan('C'), BootScanResult::DONE);
  EXPECT_THAT(rig.Report(), ElementsAre("Partition table of drive C", testing::_, REMOVED,
                                        "Partition table of drive D", testing::_, REMOVED));
  for (TestDisk& disk : disks) {
    // The expected sector is the one the specimen itself saved on the disk before taking its
    // place.
    disk.First().Put(0, disk.At(OnFirstTrack(SAVED_PARTITION_SECTOR)));
    EXPECT_TRUE(rig.Image(disk.letter) == disk.image);
  }
}

TEST(BootScan, ChecksThePartitionTableOfTheScannedDriveWhateverItsLetter) {
  TestDisk disk('F', SMALL_HARD_DISK);
  InfectPartitionTable(disk.image);
  BootRig rig(ShippedDefinitions(), {disk});
  EXPECT_EQ(rig.Scan('F'), BootScanResult::DONE);
  EXPECT_THAT(rig.Report(), ElementsAre("Partition table of drive F", testing::_, REMOVED));
}

TEST(BootScan, PeelsOffOneVirusAfterAnother) {
  TestDisk disk('C', SMALL_HARD_DISK);
  const Bytes original = disk.First().ToBytes();
  // Builds two layers: sector 2 holds the original, sector 3 the sector with Older, and the first
  // sector has Newer. Curing Newer brings back Older from sector 3, and curing that brings back
  // the original from sector 2, all within one scan.
  disk.At(OnFirstTrack(2)).Put(0, disk.First());
  Mark(disk.First(), "Older");
  disk.At(OnFirstTrack(3)).Put(0, disk.First());
  Mark(disk.First(), "Newer");
  BootRig rig(BootDefinitions({"Older", "Newer"},
                              {{.hardDisk = {0, 0, 2}}, {.recordIndex = 1, .hardDisk = {0, 0, 3}}}),
              {disk});
  rig.Scan('C');
  disk.First().Put(0, original);
  EXPECT_TRUE(rig.Image('C') == disk.image);
}

TEST(BootScan, WritesNothingUnlessACureIsWantedAndKnown) {
  TestDisk disk('A', GEOMETRY_360);
  Mark(disk.First(), "Virus");
  enum { DECLINED, CURING_OFF, NO_RECORD };
  for (const auto reason : {DECLINED, CURING_OFF, NO_RECORD}) {
    // Without a record the list of cures is empty; otherwise it holds a single cure, which would
    // work if it were allowed to run.
    BootRig rig(BootDefinitions({"Virus"},
                                std::vector<BootCureRecord>(reason == NO_RECORD ? 0 : 1, {.bootCureId = 17})),
                {disk});
    rig.vaccinates = reason != DECLINED;
    rig.host.settings.cureViruses = reason != CURING_OFF;
    EXPECT_EQ(rig.Scan('A'), BootScanResult::DONE);
    // The infection is announced in all three cases, even when no cure can follow.
    EXPECT_EQ(rig.infections.size(), 1U);
    EXPECT_EQ(rig.Report().back(), reason == NO_RECORD ? "    Vaccine not available for this virus."
                                                       : "  Infected by Virus virus.");
    EXPECT_TRUE(rig.Image('A') == disk.image);
  }
}

TEST(BootScan, ReportsEachVirusOfASectorButTwinRecordsOnce) {
  std::vector<std::string> names(200, "Absent");
  TestDisk disk('A', GEOMETRY_360);
  // All five names are in the sector, yet 15 and 32 are missing from the result because they count
  // as twins of other records. The dot that ends each name keeps "Rec3." from matching inside
  // "Rec32.".
  for (const size_t record : {3, 7, 15, 32, 199}) {
    names[record] = "Rec" + std::to_string(record) + ".";
    // Offsets two bytes per record apart leave room for each name: record 3 lies at 106, record 7
    // at 114, and record 199 at 498, still ahead of the boot mark.
    Mark(disk.First(), names[record], 100 + 2 * record);
  }
  names[0] = "\x90\x90\x90\x90\x90\x90";  // no wildcard here
  BootRig rig(BootDefinitions(names, {}), {disk});
  rig.Scan('A');
  std::vector<std::string> found;
  for (const BootInfection& infection : rig.infections) found.push_back(infection.virusName);
  EXPECT_THAT(found, ElementsAre("Rec3.", "Rec7.", "Rec199."));
}

TEST(BootScan, GivesUpOnAHardDiskThatCuresDoNotGetClean) {
  TestDisk disk('C', SMALL_HARD_DISK);
  Mark(disk.First(), "Ping");
  // Each copy is made before the next mark, so sector 2 brings back Ping and sector 3 brings back
  // Pong.
  disk.At(OnFirstTrack(2)).Put(0, disk.First());
  Mark(disk.First(), "Pong");
  disk.At(OnFirstTrack(3)).Put(0, disk.First());
  // Pong's cure brings back Pong, or Ping, whose cure brings back Pong.
  for (const uint16_t savedByPong : {3, 2}) {
    BootRig rig(BootDefinitions({"Ping", "Pong"}, {{.hardDisk = {0, 0, 3}},
                                                   {.recordIndex = 1, .hardDisk = {0, 0, savedByPong}}}),
                {disk});
    EXPECT_EQ(rig.Scan('C'), BootScanResult::DONE);
    EXPECT_THAT(LastLines(rig), ElementsAre(GAVE_UP, NOT_REMOVED));
    // A cure that restores its own virus is given up after the second infection. When the two take
    // turns, the scan stops after a different number, but it does stop.
    EXPECT_EQ(rig.infections.size() == 2, savedByPong == 3);
  }
}

TEST(BootScan, GivesADisketteACleanSectorWhenItsCureFailsOrDoesNotHold) {
  TestDisk disk('A', GEOMETRY_360);
  Mark(disk.First(), "Virus");
  // The first record points to track 99, which the diskette does not have, so the cure fails. The
  // second copies the infected boot sector onto itself, so the cure succeeds but the virus is
  // still there.
  for (const BootCureRecord& record : {BootCureRecord{.diskette = {0, 99, 1}}, {.diskette = {0, 0, 1}}}) {
    BootRig rig(BootDefinitions({"Virus"}, {record}), {disk});
    rig.Scan('A');
    EXPECT_THAT(rig.Report(), Contains("  Creating clean boot sector for A:").Times(1));
    EXPECT_THAT(LastLines(rig), ElementsAre("  Clean boot sector created.", REMOVED));
    // The name follows the three bytes of the jump and identifies the newly built sector.
    EXPECT_EQ(ByteView(rig.Image('A')).Text(3, 8), "KAVALON");
  }
}

TEST(BootScan, GivesUpOnADisketteWhoseCleanSectorMatches) {
  TestDisk disk('A', GEOMETRY_360);
  // The clean boot sector contains this very name, so it is taken for infected again. That makes
  // two infections, after which the scan must give up and not build the sector a second time.
  Mark(disk.First(), "KAVALON");
  BootRig rig(BootDefinitions({"KAVALON"}, {{.bootCureId = 0}}), {disk});
  EXPECT_EQ(rig.Scan('A'), BootScanResult::DONE);
  EXPECT_EQ(rig.infections.size(), 2U);
  EXPECT_THAT(LastLines(rig), ElementsAre(GAVE_UP, NOT_REMOVED));
}

TEST(BootScan, TellsTheMonitorOfACureOnlyWhenTheSectorIsClean) {
  for (const std::string name : {"Virus", "KAVALON"}) {
    TestDisk disk('A', GEOMETRY_360);
    Mark(disk.First(), name);
    // This cure writes the infected sector back.
    BootRig rig(BootDefinitions({name}, {{.diskette = {0, 0, 1}}}), {disk}, MONITOR_PROFILE);
    const BootPassResult result = rig.Match('A', disk.First());
    EXPECT_TRUE(result.bootVirusFound);
    // A clean sector is written for both names, but the one that contains "KAVALON" still matches,
    // and so it must not be reported as cured.
    EXPECT_EQ(result.bootSectorCured, name == "Virus");
    EXPECT_EQ(ByteView(rig.Image('A')).Text(3, 8), "KAVALON");
  }
}

TEST(BootScan, StopsOnlyWhenTheUserCancels) {
  TestDisk disk('C', SMALL_HARD_DISK);
  Mark(disk.VolumeStart(), "Virus");
  BootRig rig(BootDefinitions({"Virus"}, {}), {disk});
  // The user lets the first question pass and cancels at the second, before the infected volume
  // sector is reported. Both answers are then used up, so the next scan runs to its end.
  rig.cancellations = {false, true};
  EXPECT_EQ(rig.Scan('C'), BootScanResult::INTERRUPTED);
  EXPECT_THAT(rig.Report(), IsEmpty());
  EXPECT_EQ(rig.Scan('C'), BootScanResult::DONE);
  EXPECT_THAT(rig.Report(), Contains("Boot sector of drive C"));
}

TEST(BootScan, FailsOnDiskErrorsAndWithoutMemory) {
  BootRig rig(ShippedDefinitions(), {{'C', SMALL_HARD_DISK}});
  // Too small for the scan's buffers. This failure shows up in a message box and adds nothing to
  // the report checked at the end.
  rig.host.memory.largestBlock = 100;
  EXPECT_EQ(rig.Scan('C'), BootScanResult::FAILED);
  EXPECT_THAT(rig.host.output.messageBoxes, ElementsAre("Unable to allocate memory for scanning"));

  rig.host.memory.largestBlock = UINT32_MAX;
  // The rig has only drive C, so A answers as a drive that is not ready.
  EXPECT_EQ(rig.Scan('A'), BootScanResult::FAILED);
  // From here on each disk command fails, whatever it asks for.
  rig.interfere = [](DiskCommand /*command*/, int& /*count*/) { return DISK_CONTROLLER_FAILURE; };
  EXPECT_EQ(rig.Scan('C'), BootScanResult::FAILED);
  EXPECT_THAT(rig.Report(),
              ElementsAre("  Disk error: Drive not ready.", "  Disk Error: Controller failure. "));
}

}  // namespace
}  // namespace kavalon
