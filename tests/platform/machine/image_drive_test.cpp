/*
 * Tests drive letters whose contents are a disk image instead of a host folder. TestImage fills
 * the images with mtools, PatchHostFile damages chosen bytes, and the tests then reach the disk
 * through DOS calls, BIOS sector calls or both. They check the answers, the DOS errors and
 * critical errors raised, and often compare the host file with a copy taken after the damage. Many
 * patch offsets hold only because the image is fresh and the files are put in a fixed order, so
 * changing the order or size of a Put moves the clusters that a later patch aims at.
 */
#include <gmock/gmock.h>

#include "base/format.h"
#include "hosting/bios_disk_operations.h"
#include "platform/dos/directory_walk.h"
#include "platform/dos/files.h"
#include "tests/platform/machine/file_size_limit.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Where things lie on the 10 MB disk, and on the 1.44 MB diskette.
constexpr size_t VOLUME = 63 * SECTOR_SIZE;
// One reserved sector, the boot sector, lies between the start of the volume and its first
// allocation table. Entries there are 16 bits wide, so the link of cluster n is at TABLE + 2 * n.
constexpr size_t TABLE = VOLUME + SECTOR_SIZE;
// One boot sector and two tables of nine sectors come first: 1 + 2 * 9 = 19.
constexpr size_t DISKETTE_ROOT = 19 * SECTOR_SIZE;
// The root's 224 entries of 32 bytes fill 14 sectors, and 19 + 14 = 33. Cluster 2 begins here and
// a cluster is one sector, so cluster n lies at DISKETTE_DATA + (n - 2) * SECTOR_SIZE.
constexpr size_t DISKETTE_DATA = 33 * SECTOR_SIZE;

class ImageDrive : public testing::Test {
 protected:
  // The answer depends on how many codes are already noted: RETRY for the first, IGNORE from then
  // on. A test that wants the retry again must clear criticalErrors.
  Dos& DosThatNotesCriticalErrors() {
    machine.TheDos().SetCriticalErrorHandler([this](CriticalError error) {
      criticalErrors.push_back(error.code);
      return criticalErrors.size() == 1 ? CriticalErrorAnswer::RETRY : CriticalErrorAnswer::IGNORE;
    });
    return machine.TheDos();
  }
  // Moves one sector to or from the member sector, so a READ replaces what the test kept there.
  // The drive number is the BIOS's, with hard disks from 0x80, so D: is 0x81 here but 3 in the
  // absolute calls.
  DiskStatus Transfer(DiskCommand command, int biosDrive, SectorAddress address = {}) {
    return machine.TheBios().Disk(command, biosDrive, address, 1, sector);
  }

  TempMachine machine;
  Sector sector{};
  std::vector<int> criticalErrors;
};

TEST_F(ImageDrive, ReadsWhatMtoolsWroteAndChangesNothing) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  Dos& dos = machine.TheDos(NameStyle::LONG);
  // An empty diskette has 2880 - 33 = 2847 clusters of 512 bytes.
  EXPECT_EQ(dos.FreeBytes(0), 1'457'664);
  image.Tool("mlabel", {"::MY DISK"});
  for (const char* name : {"readme.txt", "Long café.exe", "игра 1.exe"}) image.Put(name, AsBytes(name));
  const Bytes before = ReadHostFile(image.Path());
  const fs::file_time_type time = fs::last_write_time(image.Path());

  EXPECT_EQ(dos.VolumeLabel(0), "MY DISK");
  const std::vector<std::string> names = ListDirectory(dos, "A:*.*").value().files;
  // The é has a place in the single-byte character set, as E9, but the Cyrillic letters have none,
  // so that file is listed under its short alias.
  ASSERT_THAT(names, ElementsAre("readme.txt", "Long caf\xE9.exe", testing::EndsWith(".EXE")));
  EXPECT_EQ(ReadWholeFile(dos, "A:" + names[2]), "игра 1.exe");
  EXPECT_EQ(ReadWholeFile(machine.TheDos(), "A:LONGCA~1.EXE"), "Long café.exe");
  EXPECT_TRUE(BiosDiskOperations(machine.TheBios(), dos).TestDiskWritable(0));
  // The modification time is compared too, because writing back the same bytes would leave the
  // contents equal and still touch the file.
  EXPECT_TRUE(ReadHostFile(image.Path()) == before && fs::last_write_time(image.Path()) == time);
}

TEST_F(ImageDrive, SectorsAndFilesAreTheSameBytes) {
  machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  machine.PutText("A:\\F", "file");
  Dos& dos = machine.TheDos();
  const DosFile file(dos, "A:\\F", FileAccess::READ);
  std::array<uint8_t, 4> bytes{};
  // Reading once before the sector changes makes a stale cached copy show up below.
  ASSERT_TRUE(file.ReadAt(0, bytes));

  ByteSpan(sector).Put(0, AsBytes("FILEpast"));
  // Head 1, sector 16 of cylinder 0 is sector 1 * 18 + 15 = 33 of the disk, where cluster 2 and so
  // the first file begins.
  ASSERT_EQ(Transfer(DiskCommand::WRITE, 0, {.head = 1, .sector = 16}), DISK_OK);
  EXPECT_TRUE(file.ReadAt(0, bytes) && ByteView(bytes).AsText() == "FILE");
  EXPECT_TRUE(dos.ReadPastEnd(file.Handle(), bytes) && ByteView(bytes).AsText() == "past");
  // Only 512 - 4 = 508 bytes of the cluster lie past the end of the file, too few for a whole
  // sector.
  EXPECT_FALSE(dos.ReadPastEnd(file.Handle(), sector));

  ASSERT_EQ(machine.TheBios().AbsoluteRead(0, AbsoluteForm::PLAIN, DISKETTE_ROOT / SECTOR_SIZE, sector), 0);
  // The first byte of the root directory is the first letter of the first entry's name, so this
  // renames F to G.
  sector[0] = 'G';
  ASSERT_EQ(machine.TheBios().AbsoluteWrite(0, AbsoluteForm::PLAIN, DISKETTE_ROOT / SECTOR_SIZE, sector), 0);
  EXPECT_EQ(machine.GetText("A:\\G"), "FILE");
}

TEST_F(ImageDrive, TheBiosKnowsEachDisksBounds) {
  machine.AddImageDrive('A', DiskFormat::DISKETTE_360);
  const TestImage disk = machine.AddImageDrive('D', DiskFormat::HARD_DISK_40MB);
  Bios& bios = machine.TheBios();
  const auto geometry = [&](int drive) {
    const DiskGeometry found = bios.DriveParameters(drive).value();
    return Format("%d/%d/%d", found.cylinders, found.heads, found.sectorsPerTrack);
  };
  EXPECT_EQ(geometry(0), "40/2/9");
  EXPECT_EQ(geometry(0x81), "80/16/63");
  // The track has nine sectors, numbered from 1.
  EXPECT_EQ(Transfer(DiskCommand::WRITE, 0, {.sector = 10}), DISK_SECTOR_NOT_FOUND);
  // Two sectors do not fit into a buffer of one.
  EXPECT_EQ(bios.Disk(DiskCommand::READ, 0, {}, 2, sector), DISK_BAD_COMMAND);
  EXPECT_EQ(Transfer(DiskCommand::READ, 1), DISK_NO_RESPONSE);
  EXPECT_EQ(Transfer(DiskCommand::READ, 3), DISK_NO_RESPONSE);

  // The partition has 80 * 16 * 63 - 63 = 80577 sectors, more than the plain form's 16-bit sector
  // number can count, so that form is refused even for sector 0.
  EXPECT_NE(bios.AbsoluteRead(3, AbsoluteForm::PLAIN, 0, sector), 0);
  EXPECT_EQ(bios.AbsoluteRead(3, AbsoluteForm::LARGE_PARTITION, 0, sector), 0);
  EXPECT_TRUE(ByteView(sector).Matches(3, AsBytes("mkfs.fat")));
  // The last sector is number 80576, so this is the first one past the end. The high byte of the
  // result carries the disk status.
  EXPECT_EQ(bios.AbsoluteWrite(3, AbsoluteForm::LARGE_PARTITION, 80 * 16 * 63 - 63, sector) >> 8,
            DISK_SECTOR_NOT_FOUND);

  // These are the ending head, sector and cylinder of the first partition entry. Heads and
  // cylinders count from 0, so 31 and 39 mean 32 heads and 40 cylinders, which again makes 40 * 32
  // * 63 = 80640 sectors.
  PatchHostFile(disk.Path(), 0x1BE + 5, Bytes{31, 63, 39});
  EXPECT_EQ(geometry(0x81), "40/32/63");

  // C: is a folder.
  EXPECT_EQ(Transfer(DiskCommand::READ, 0x80), DISK_OK);
  // A folder has no sectors of its own, so the drive answers with a made-up first sector that is
  // zero up to its last two bytes.
  EXPECT_EQ(ByteView(sector).Sub(0, 510), Bytes(510));
  EXPECT_EQ(Transfer(DiskCommand::WRITE, 0x80), DISK_WRITE_PROTECTED);
}

TEST_F(ImageDrive, AWriteProtectedDiskAsksTheHandlerAndTakesNothing) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_360, "readonly");
  // A: is protected by its drive option, B: only by the permissions of the host file.
  fs::permissions(machine.AddImageDrive('B', DiskFormat::DISKETTE_360).Path(), fs::perms::owner_read);
  Dos& dos = DosThatNotesCriticalErrors();
  EXPECT_FALSE(dos.MakeDirectory("A:\\X") || dos.MakeDirectory("B:\\X"));
  // A: is asked about twice, RETRY and then IGNORE. By then two codes are noted, so B: gets IGNORE
  // at once and adds only the third.
  EXPECT_THAT(criticalErrors, ElementsAre(0, 0, 0));
  EXPECT_EQ(Transfer(DiskCommand::WRITE, 1), DISK_WRITE_PROTECTED);
  EXPECT_FALSE(BiosDiskOperations(machine.TheBios(), dos).TestDiskWritable(0));
}

TEST_F(ImageDrive, TheWriteTestGetsOverOneBadReadAndOneBadWriteAndChangesNothing) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_360);
  const Bytes before = ReadHostFile(image.Path());
  FaultyBios bios(machine.TheBios());
  const auto isWritable = [&] { return BiosDiskOperations(bios, machine.TheDos()).TestDiskWritable(0); };
  // Each kind of call is made to fail at its nth use. The callback returns whether the fault
  // struck at all, and has to ask before Clear.
  ForEachFailingCall({&FaultyBios::read, &FaultyBios::write, &FaultyBios::transfer},
                     [&](Fault FaultyBios::*call, int nth) {
                       (bios.*call).FailAt(nth);
                       EXPECT_TRUE(isWritable());
                       EXPECT_TRUE(ReadHostFile(image.Path()) == before);
                       const bool struck = (bios.*call).HasStruck();
                       (bios.*call).Clear();
                       return struck;
                     });
  for (const auto& [badReads, badWrites] : {std::pair{1, 1}, {2, 0}, {0, 2}}) {
    bios.read.FailAt(1, badReads);
    bios.write.FailAt(1, badWrites);
    // Only the first pair has badReads == 1, so one bad read together with one bad write is
    // survived, while two bad reads or two bad writes in a row fail the test.
    EXPECT_EQ(isWritable(), badReads == 1);
  }
  EXPECT_TRUE(ReadHostFile(image.Path()) == before);
}

TEST_F(ImageDrive, ADisketteWithARuinedBootSectorIsReadByItsMediaByte) {
  for (const DiskFormat format : {DiskFormat::DISKETTE_360, DiskFormat::DISKETTE_720,
                                  DiskFormat::DISKETTE_1200, DiskFormat::DISKETTE_1440}) {
    const TestImage image = machine.AddImageDrive('A', format);
    // 3000 bytes take three clusters of 1 KB or six of 512 bytes, so the chain has to be followed
    // with the right cluster size and table place.
    image.Put("F", Bytes(3000, 'f'));
    // The boot sector goes, but the media byte also begins the first table. The 720 KB and 1.2 MB
    // formats share the value F9, so that byte alone cannot tell those two apart.
    PatchHostFile(image.Path(), 0, Bytes(SECTOR_SIZE, 0x90));
    EXPECT_EQ(machine.Get("A:\\F"), Bytes(3000, 'f'));
  }
}

TEST_F(ImageDrive, AnAbsurdParameterBlockIsUnknownMediaUntilItIsCured) {
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  image.Put("F", AsBytes("kept"));
  Dos& dos = DosThatNotesCriticalErrors();
  // Head 1, sector 1 is the volume's boot sector. It is read here while still sound and stays in
  // sector as the cure for every round, so nothing in the loop may read into that buffer.
  ASSERT_EQ(Transfer(DiskCommand::READ, 0x81, {.head = 1}), DISK_OK);
  // In turn: a blank sector, no sectors per cluster, three of them (not a power of two), 65535
  // reserved sectors, 200 tables, a volume of one sector, and a table of one sector, which has
  // links for only 256 clusters.
  const std::pair<size_t, Bytes> damages[] = {{0, Bytes(SECTOR_SIZE)}, {0x0D, {0}},   {0x0D, {3}},
                                              {0x0E, {0xFF, 0xFF}},    {0x10, {200}}, {0x13, {1, 0}},
                                              {0x16, {1, 0}}};
  for (const auto& [offset, bytes] : damages) {
    PatchHostFile(image.Path(), VOLUME + offset, bytes);
    // Emptying the list makes the handler answer RETRY again, so each round sees the same two
    // codes.
    criticalErrors.clear();
    EXPECT_TRUE(EnterDirectory(dos, "D:\\"));
    EXPECT_FALSE(dos.Find("*.*", FIND_EVERYTHING)) << offset;
    EXPECT_THAT(criticalErrors, ElementsAre(7, 7));
    EXPECT_FALSE(dos.MakeDirectory("X"));
    EXPECT_EQ(machine.TheBios().AbsoluteWrite(3, AbsoluteForm::PLAIN, 0, sector), 0);
    // The same Dos finds the file as soon as the boot sector is back, so a verdict of unknown
    // media must not be remembered.
    EXPECT_EQ(ReadWholeFile(dos, "F"), "kept");
  }
}

TEST_F(ImageDrive, AFileWithADamagedChainIsReadAsFarAsItGoesAndNeverChanged) {
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  image.Put("F", Bytes(8000, 'f'));
  Dos& dos = machine.TheDos();
  // The second cluster's link in turn leads back to the first cluster, to a free one, to the
  // reserved number 1, past the end of the volume, to the mark for a bad cluster, and to an end
  // that comes too early for 8000 bytes.
  for (const uint16_t link : {2, 0, 1, 0xF000, 0xFFF7, 0xFFFF}) {
    Bytes entry;
    AppendU16(entry, link);
    PatchHostFile(image.Path(), TABLE + 3 * 2, entry);
    const fs::file_time_type time = fs::last_write_time(image.Path());
    const DosFile file(dos, "D:\\F", FileAccess::READ_WRITE);
    EXPECT_TRUE(file.ReadAt(0, sector)) << link;
    // Each call must return false for the next to be tried, so all three are checked, and
    // LastError below is the one Truncate left.
    EXPECT_FALSE(file.ReadAt(7000, sector) || file.Append(sector) || file.Truncate(1)) << link;
    EXPECT_EQ(dos.LastError(), DosError::INVALID_DATA);
    EXPECT_TRUE(fs::last_write_time(image.Path()) == time);
  }
}

TEST_F(ImageDrive, AFileThatLiesInItsOwnDirectorysClusterIsNeitherWrittenNorDeleted) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  image.Tool("mmd", {"::TOP"});
  image.Put("TOP/F", Bytes(100, 'f'));
  // In TOP's cluster, slots 0 and 1 are "." and "..", so F has slot 2. Its first cluster becomes
  // 2, TOP's own, and a write to F would overwrite the directory's entries.
  PatchHostFile(image.Path(), DISKETTE_DATA + 2 * 32 + 0x1A, Bytes{2, 0});
  const Bytes before = ReadHostFile(image.Path());
  Dos& dos = machine.TheDos();
  const DosFile file(dos, "A:\\TOP\\F", FileAccess::READ_WRITE);
  EXPECT_FALSE(file.WriteAt(0, sector) || file.Truncate(0) || dos.Delete("A:\\TOP\\F"));
  EXPECT_EQ(dos.LastError(), DosError::INVALID_DATA);
  EXPECT_TRUE(ReadHostFile(image.Path()) == before);
}

// A cure of either file would change the other's bytes, and cutting or deleting it would free clusters that
// the other still holds.
TEST_F(ImageDrive, CrossLinkedFilesAreReadButNeitherWrittenNorDeleted) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  // F's 2000 bytes take clusters 2 to 5 and G's 1000 take 6 and 7. Links are 12 bits wide, so that
  // of cluster 6 starts at byte 6 * 3 / 2 = 9 of the table. The upper half of the second patched
  // byte belongs to cluster 7 and stays F.
  image.Put("F", Bytes(2000, 'f'));
  image.Put("G", Bytes(1000, 'g'));
  // G's first cluster, 6, now links to F's second, 3, and G's own second is lost.
  PatchHostFile(image.Path(), SECTOR_SIZE + 9, Bytes{0x03, 0xF0});
  const Bytes before = ReadHostFile(image.Path());
  Dos& dos = machine.TheDos();
  EXPECT_EQ(ReadWholeFile(dos, "A:\\F"), std::string(2000, 'f'));
  for (const char* name : {"A:\\F", "A:\\G"}) {
    const DosFile file(dos, name, FileAccess::READ_WRITE);
    EXPECT_TRUE(file.ReadAt(0, sector)) << name;
    EXPECT_FALSE(file.WriteAt(0, sector) || file.Truncate(1) || dos.Delete(name)) << name;
    EXPECT_EQ(dos.LastError(), DosError::INVALID_DATA) << name;
  }
  EXPECT_TRUE(ReadHostFile(image.Path()) == before);
  // The damage closes only the two files concerned; new ones can still be written. This comes last
  // because it changes the image.
  EXPECT_TRUE(ReplaceWholeFile(dos, "A:\\NEW", "new"));
}

// The table links none of their clusters twice, yet a cure of either file would change the other's bytes,
// and deleting it would free clusters that the other still holds. The other may lie in a directory that has
// not been read.
TEST_F(ImageDrive, FilesThatAnotherEntryBeginsInAreReadButNeitherWrittenNorDeleted) {
  struct Case {
    char drive;
    std::string directory;  // of G
    // Offset in the whole image, not an index.
    size_t slotOfG;
    uint8_t firstClusterOfG;
  };
  constexpr size_t SLOT_LENGTH = 32;
  constexpr size_t FIRST_CLUSTER_FIELD = 0x1A;
  // F holds clusters 2 to 5. Then G holds 6 and 7, or SUB holds 6, and its G, past "." and "..", 7 and 8.
  const std::vector<Case> cases = {
      {'A', "", DISKETTE_ROOT + SLOT_LENGTH, 2},
      {'B', "SUB", DISKETTE_DATA + 4 * SECTOR_SIZE + 2 * SLOT_LENGTH, 3},
  };
  for (const Case& test : cases) {
    const TestImage image = machine.AddImageDrive(test.drive, DiskFormat::DISKETTE_1440);
    image.Put("F", Bytes(2000, 'f'));
    if (!test.directory.empty()) image.Tool("mmd", {"::" + test.directory});
    image.Put(test.directory + "/G", Bytes(1000, 'g'));
    PatchHostFile(image.Path(), test.slotOfG + FIRST_CLUSTER_FIELD, Bytes{test.firstClusterOfG, 0});
    // The outside checker confirms that the patch made the intended damage.
    EXPECT_THAT(image.Faults(), testing::HasSubstr("share")) << test.drive;
    const Bytes before = ReadHostFile(image.Path());

    Dos& dos = machine.TheDos();
    const std::string root = std::string{test.drive} + ":\\";
    const std::string other = root + (test.directory.empty() ? "" : test.directory + "\\") + "G";
    // F comes first, so in the second case it is tried before the loop has opened anything in SUB.
    for (const std::string& name : {root + "F", other}) {
      const DosFile file(dos, name, FileAccess::READ_WRITE);
      EXPECT_TRUE(file.ReadAt(0, sector)) << name;
      EXPECT_FALSE(file.WriteAt(0, sector) || file.Truncate(1) || dos.Delete(name)) << name;
      EXPECT_EQ(dos.LastError(), DosError::INVALID_DATA) << name;
    }
    // G now starts inside F, so its 1000 bytes are all F's.
    EXPECT_EQ(ReadWholeFile(dos, other), std::string(1000, 'f'));
    EXPECT_TRUE(ReadHostFile(image.Path()) == before) << test.drive;
  }
}

// The counts behind the two tests above are kept through every change that the drive makes itself, so
// clusters that one file gave up serve another, and nothing sound is ever taken for cross-linked.
TEST_F(ImageDrive, FilesThatGrowShrinkAndGoLeaveEveryOtherFileWritable) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  Dos& dos = machine.TheDos();
  const auto name = [](int number) { return Format("A:\\F%d", number); };
  for (int round = 0; round < 4; ++round) {
    for (int number = 0; number < 12; ++number) {
      const DosFile file(dos, name(number), FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING);
      // Lengths run from 700 to 1900 bytes and shift with the round, so every file is longer than
      // 600 when it is cut below.
      ASSERT_TRUE(file.Append(Bytes(700 + 300 * ((number + round) % 5), uint8_t('a' + round))));
    }
    // Even rounds take the even files, odd rounds the odd ones. Round 0 deletes 0 and 6, empties 4
    // and 8, and cuts 2 and 10 to 600 bytes.
    for (int number = round % 2; number < 12; number += 2) {
      if (number % 3 == 0) {
        ASSERT_TRUE(dos.Delete(name(number))) << name(number);
      } else {
        ASSERT_TRUE(DosFile(dos, name(number), FileAccess::READ_WRITE).Truncate(number % 4 == 0 ? 0 : 600));
      }
    }
  }
  // A file that only grows takes the clusters of one that went, its first among them.
  ASSERT_TRUE(dos.Delete(name(0)));
  const DosFile grown(dos, name(1), FileAccess::READ_WRITE);
  EXPECT_TRUE(grown.Append(Bytes(20000, 'y')) && grown.WriteAt(0, sector));
  for (int number = 0; number < 12; ++number) {
    // F0, F3 and F9 are gone by now and are created anew.
    const DosFile file(dos, name(number), FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING);
    EXPECT_TRUE(file.WriteAt(0, sector) && file.Append(Bytes(3000, 'z'))) << name(number);
  }
  EXPECT_EQ(image.Faults(), "");
}

TEST_F(ImageDrive, AWalkMeetsDamagedDirectoriesAsUnreadableOnesAndReachesOddNames) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  image.Tool("mmd", {"::TOP", "::TOP/SELF", "::TOP/ROOT", "::TOP/ODD", "::TOP/LOST"});
  // TOP is cluster 2, and its slots 2 to 5 are SELF, ROOT, ODD and LOST. SELF now leads back to
  // TOP, ROOT to cluster 0, ODD gets a name with separators and wildcards, and LOST points to
  // 0xFF0, past the last cluster, 2848.
  PatchHostFile(image.Path(), DISKETTE_DATA + 2 * 32 + 0x1A, Bytes{2, 0});
  PatchHostFile(image.Path(), DISKETTE_DATA + 3 * 32 + 0x1A, Bytes{0, 0});
  PatchHostFile(image.Path(), DISKETTE_DATA + 4 * 32, AsBytes("..\\*\x01"));
  PatchHostFile(image.Path(), DISKETTE_DATA + 5 * 32 + 0x1A, Bytes{0xF0, 0x0F});
  std::vector<std::string> listed;
  std::vector<std::string> unreadable;
  WalkDirectories(machine.TheDos(), "A:\\", [&](const WalkedDirectory& directory) {
    const std::optional<DirectoryListing> listing = ListDirectory(machine.TheDos());
    (listing ? listed : unreadable).push_back(directory.path);
    // An unreadable directory yields no subdirectories, so the walk goes on with its neighbours.
    return listing.value_or(DirectoryListing()).subdirectories;
  });
  EXPECT_THAT(listed, ElementsAre("A:\\", "A:\\TOP", testing::StartsWith("A:\\TOP\\~")));
  EXPECT_THAT(unreadable, ElementsAre("A:\\TOP\\SELF", "A:\\TOP\\ROOT", "A:\\TOP\\LOST"));
}

TEST_F(ImageDrive, AnImageThatIsCutShortNeverGrows) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  image.Put("F", Bytes(5000));
  Dos& dos = machine.TheDos();
  // The sizes must fall, as each round cuts the same file further: inside F's data, before the
  // root, after the boot sector, and to nothing.
  for (const size_t size : {DISKETTE_DATA + 1000, DISKETTE_ROOT, SECTOR_SIZE, size_t{0}}) {
    fs::resize_file(image.Path(), size);
    EXPECT_FALSE(ReadWholeFile(dos, "A:\\F") || ReplaceWholeFile(dos, "A:\\NEW", "new")) << size;
    EXPECT_EQ(Transfer(DiskCommand::READ, 0) == DISK_OK, size > 0);
    // Cylinder 1 starts at 36 * 512 = 18432, past even the longest of these images (17896), so the
    // write could succeed only by growing the file.
    EXPECT_EQ(Transfer(DiskCommand::WRITE, 0, {.cylinder = 1}), DISK_SECTOR_NOT_FOUND);
    EXPECT_EQ(fs::file_size(image.Path()), size);
  }
}

TEST_F(ImageDrive, StaysSoundWhenItOrItsRootOrTheHostDiskIsFull) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_360);
  machine.PutText("A:\\F", "kept");
  Dos& dos = machine.TheDos();
  const DosFile file(dos, "A:\\F", FileAccess::READ_WRITE);
  // The room ends in the first table, the second one, the root and the clusters.
  for (const int limit : {516, 1540, 2600, 8000}) {
    const FileSizeLimit full(limit);
    // The file's link is in bytes 3 and 4 of each table, which start at 512 and 1536. Limits of
    // 516 and 1540 therefore end the room in the middle of that link.
    EXPECT_FALSE(file.WriteAt(0, Bytes(4000)) || (limit < 8000 && dos.MakeDirectory("A:\\DIR")));
  }
  // The diskette has 354 clusters of 1 KB, 362,496 bytes in all.
  EXPECT_FALSE(file.WriteAt(0, Bytes(400'000)));
  EXPECT_EQ(dos.LastError(), DosError::DISK_FULL);
  EXPECT_EQ(machine.GetText("A:\\F"), "kept");

  int made = 0;
  while (dos.MakeDirectory(Format("A:\\D%d", made))) ++made;
  // The root has 112 slots and F holds one.
  EXPECT_EQ(made, 111);
  // F's 4 bytes already hold one cluster, so adding N free clusters' worth of bytes needs exactly
  // N more and leaves none.
  EXPECT_TRUE(file.Append(Bytes(dos.FreeBytes(0).value())));
  // The directory needs a cluster and the long name an extra root slot, and neither is left. The
  // short name below fits the slot F already has.
  EXPECT_FALSE(dos.MakeDirectory("A:\\D0\\X") || dos.Rename("A:\\F", "A:\\A long name"));
  EXPECT_TRUE(dos.Rename("A:\\F", "A:\\G"));
  EXPECT_EQ(image.Faults(), "");
}

}  // namespace
}  // namespace kavalon
