/*
 * Scans a small in-memory disk that carries a One-Half infection and checks that the encrypted
 * cylinders come back byte for byte. The fixture keeps a plain copy from before the infection; the
 * tests alter or interrupt the infected disk, and BootRig scans its own copy, which is compared
 * with one of these two images. Interference with disk commands plays the part of power cuts and
 * unreadable tracks, and scanning again on the same rig shows whether the progress kept on the
 * disk is enough to go on from.
 */
#include <gmock/gmock.h>

#include "tests/support/boot/boot_rig.h"
#include "tools/specimens/boot_specimens.h"

namespace kavalon {
namespace {

using testing::Contains;
using testing::ElementsAre;

constexpr DiskGeometry GEOMETRY = {6, 2, 17};
constexpr int FIRST_CYLINDER = 3;
constexpr int END_CYLINDER = 6;
constexpr SectorAddress PROGRESS_RECORD = OnFirstTrack(ONE_HALF_SAVED_SECTOR + 2);
constexpr SectorAddress END_RECORD = OnFirstTrack(ONE_HALF_SAVED_SECTOR + 5);
constexpr char RESUMING[] = "{ Resuming decryption from the last Power-Off }";
constexpr char DAMAGED[] = "  Error: The record of the encrypted cylinders is damaged. ";

// So many writes go through, and of the next so many sectors. From then on the disk does not answer.
auto PowerOffAfter(int writes, int sectorsOfNext) {
  // The lambda counts down its own copy of writes, so each power cut needs a new one.
  // PowerOffAfter(2, 3) lets two writes through, cuts the third to at most 3 sectors and fails it;
  // writes is then -1, and from there reads fail as well.
  return [=](DiskCommand command, int& count) mutable -> std::optional<DiskStatus> {
    if (writes < 0) return DISK_CONTROLLER_FAILURE;
    if (command != DiskCommand::WRITE || --writes >= 0) return std::nullopt;
    count = std::min(count, sectorsOfNext);
    return DISK_CONTROLLER_FAILURE;
  };
}

class OneHalf : public testing::Test {
 protected:
  OneHalf() { InfectWithOneHalf(disk.image, GEOMETRY, FIRST_CYLINDER, END_CYLINDER); }

  // But for the virus's own sectors.
  bool IsPlain(Bytes image) const {
    // Sectors count from 1, hence the minus 1. The image came by value, so laying plain bytes over
    // the virus's sectors changes no disk.
    const size_t start = (ONE_HALF_SAVED_SECTOR - 1) * SECTOR_SIZE;
    ByteSpan(image).Put(start, ByteView(plain).Sub(start, ONE_HALF_SECTORS * SECTOR_SIZE));
    return image == plain;
  }
  void ExpectUntouched(const std::string& errorLine, bool decrypts = true) {
    BootRig rig(definitions, {disk});
    rig.decrypts = decrypts;
    rig.Scan('C');
    EXPECT_THAT(rig.Report(), Contains(errorLine));
    EXPECT_FALSE(rig.windowOpen);
    EXPECT_TRUE(rig.Image('C') == disk.image);
  }

  const VirusDefinitions definitions = ShippedDefinitions();
  TestDisk disk{'C', GEOMETRY};
  // Must stay below disk: members are initialised in this order, and before the constructor body
  // infects disk.
  const Bytes plain = disk.image;
};

TEST_F(OneHalf, DecryptsTheDiskAndKeepsItsPresentPartitionTable) {
  disk.At(OnFirstTrack(ONE_HALF_SAVED_SECTOR)).SetU8(PARTITION_TABLE_OFFSET, 0);
  BootRig rig(definitions, {disk});
  EXPECT_EQ(rig.Scan('C'), BootScanResult::DONE);
  EXPECT_TRUE(IsPlain(rig.Image('C')));
  EXPECT_THAT(rig.Report(),
              ElementsAre("Partition table of drive C", "  Infected by Test.One-Half virus.",
                          "Hard disk decryption statistics ", " Total encrypted Cylinders :   3  ",
                          " Heads per Cylinder        :   2  ", " Sectors per Cylinder      :  17  ",
                          "  Decryption successful.", "  Virus removed successfully."));
  EXPECT_EQ(rig.decryptionQuestion.size(), 3U);
  EXPECT_THAT(rig.progress,
              testing::IsSupersetOf({"  0% Complete.", " 50", "100", "Cylinder [   5]  Head [  1]"}));
  EXPECT_FALSE(rig.windowOpen);
}

// The runs differ in how much of a track their buffer holds, and the second one is stopped too.
TEST_F(OneHalf, ResumesAfterAPowerOffAtAnyWrite) {
  const struct {
    int sectorsOfLastWrite;
    uint32_t firstBuffer;
    uint32_t laterBuffer;
  } variants[] = {{0, UINT32_MAX, 0}, {3, UINT32_MAX, UINT32_MAX}, {1, 9 * SECTOR_SIZE, UINT32_MAX}};
  for (const auto& variant : variants) {
    int writes = 0;
    // Each round allows one write more than the last, until the first scan gets through. The
    // second scan may make 1 to 3 writes, and the third runs undisturbed and must leave the plain
    // disk.
    for (bool finished = false; !finished; ++writes) {
      SCOPED_TRACE(testing::Message() << "variant " << &variant - variants << ", write " << writes);
      BootRig rig(definitions, {disk});
      rig.host.scan.scanBuffer.resize(SCAN_BUFFER_SIZE);
      rig.host.memory.largestBlock = variant.firstBuffer;
      rig.interfere = PowerOffAfter(writes, variant.sectorsOfLastWrite);
      finished = rig.Scan('C') == BootScanResult::DONE;
      EXPECT_EQ(testing::Value(rig.Report(), Contains("  Error: Controller failure. ")), !finished);

      rig.host.memory.largestBlock = variant.laterBuffer;
      rig.interfere = PowerOffAfter(writes % 3 + 1, 0);
      rig.Scan('C');
      rig.interfere = nullptr;
      rig.Scan('C');
      ASSERT_TRUE(IsPlain(rig.Image('C')));
    }
    // Six tracks at two writes each make 12. The loop leaves writes one above the number that a
    // full run needs, so this fails if a full run made fewer than 12.
    EXPECT_GT(writes, 2 * GEOMETRY.heads * (END_CYLINDER - FIRST_CYLINDER));
  }
}

TEST_F(OneHalf, StopsAtATrackThatCannotBeReadAndResumesThere) {
  disk.At(PROGRESS_RECORD).Sub(64, 8).Fill(0);
  BootRig rig(definitions, {disk});
  // Reads of one sector are neither counted nor failed. Of the longer ones three pass, and the
  // fourth and later fail until interfere is cleared.
  rig.interfere = [tracks = 0](DiskCommand command, int& count) mutable {
    const bool fails = command == DiskCommand::READ && count > 1 && ++tracks > 3;
    return fails ? std::optional(DISK_SECTOR_NOT_FOUND) : std::nullopt;
  };
  rig.Scan('C');
  EXPECT_THAT(rig.Report(), Contains("  Error: Sector not found. "));
  rig.interfere = nullptr;
  rig.Scan('C');
  EXPECT_EQ(rig.decryptionQuestion.front(), RESUMING);
  EXPECT_TRUE(IsPlain(rig.Image('C')));
}

TEST_F(OneHalf, ResumesBehindTheHeadOfARecordThatNamesNoSectors) {
  // Head 0 of the first cylinder is made plain by hand, as if already decrypted. Work must go on
  // behind it, for decrypting this track again would not leave it plain.
  const ByteSpan track = disk.At({.head = 0, .cylinder = FIRST_CYLINDER}, GEOMETRY.sectorsPerTrack);
  track.Put(0, ByteView(plain).Sub(track.data() - disk.image.data(), track.size()));
  disk.At(PROGRESS_RECORD).Put(100, Bytes{0, '_'});
  BootRig rig(definitions, {disk});
  rig.Scan('C');
  EXPECT_EQ(rig.decryptionQuestion.front(), RESUMING);
  EXPECT_TRUE(IsPlain(rig.Image('C')));
}

TEST_F(OneHalf, RestoresAtOnceWhenNothingIsEncrypted) {
  disk.image = plain;
  InfectWithOneHalf(disk.image, GEOMETRY, END_CYLINDER, END_CYLINDER);
  BootRig rig(definitions, {disk});
  // First and end are the same cylinder, so there is nothing to decrypt, and declining decryption
  // must not stop the cure.
  rig.decrypts = false;
  rig.Scan('C');
  EXPECT_TRUE(IsPlain(rig.Image('C')));
}

TEST_F(OneHalf, WritesNothingWhenDeclinedOrItsNumbersAreWrong) {
  ExpectUntouched("  Error: User cancelled the operation. ", false);
  // In turn: a first cylinder behind the end, an end past the 6 cylinders of the disk, and a start
  // at cylinder 0. The last pair leaves the end at 6, so only the first cylinder has to be set
  // back afterwards.
  for (const auto& [first, end] : {std::pair{5, 4}, {3, 7}, {0, 6}}) {
    disk.First().SetU16(41, first);
    disk.At(END_RECORD).SetU16(130, end);
    ExpectUntouched(DAMAGED);
  }
  disk.First().SetU16(41, FIRST_CYLINDER);
  disk.At(OnFirstTrack(ONE_HALF_SAVED_SECTOR)).SetU8(510, 0);
  ExpectUntouched("  Error: Error : Partition table is invalid. ");
  disk.At(OnFirstTrack(disk.First().U8(28) + 4)).SetU8(25, 1);  // the saved record is the infected one
  ExpectUntouched("  Error: Error : Partition table is invalid. ");
}

TEST_F(OneHalf, DoesNotGuessWhenTheVirusWentOnAfterAPowerOff) {
  BootRig rig(definitions, {disk});
  rig.interfere = PowerOffAfter(2, 0);
  rig.Scan('C');
  // The half-done disk becomes the one to compare with. The virus then seems to have gone on to
  // cylinder 1, which no longer agrees with the progress kept on the disk.
  disk.image = rig.Image('C');
  disk.First().SetU16(41, FIRST_CYLINDER - 2);
  ExpectUntouched(DAMAGED);
}

}  // namespace
}  // namespace kavalon
