/*
 * Scans a temporary machine again and again to test the database that vouches for unchanged files.
 * Most tests record files whose virus is not yet known, then load the definitions and scan once
 * more: a virus that is found now shows that the file was really scanned, and one that is not
 * found shows that the database vouched for it. The hooks beforeScan and beforeFile break writes,
 * cancel or look at the disk in the middle of a scan. A mark in KAVALON.CDI tells whether the
 * database of a drive is being changed.
 */
#include "base/format.h"
#include "tests/support/integrity/changing_tree.h"
#include "tests/support/integrity/stored_database.h"
#include "tests/win_scanner/scan/scan_fixture.h"

namespace kavalon::mirrow {
namespace {

using testing::Contains;

class Database : public ScanFixture {
 protected:
  StoredDatabase Stored() { return {machine, MIRROW_LAYOUT}; }
  // The file has 12 bytes for each drive, and D is number 3 counted from A, hence offset 36. The
  // mark reads 0x01234567 during a change and 0xFEDCBA98 at rest.
  uint32_t Marker() { return ByteView(machine.Get("C:\\KAVALON\\KAVALON.CDI")).U32(3 * 12); }

  // Records the files while their virus is unknown: from then on each that reaches the engine is counted.
  void RecordUnknownViruses(std::initializer_list<const char*> files) {
    for (const char* file : files) machine.Put(file, IncurableSpecimen(program));
    // Without definitions the scan takes the specimens for sound files and records them as they
    // are.
    Know({});
    Scan();
    Know(ShippedDefinitions());
  }
};

TEST_F(Database, HasItsLayoutAndMarksTheDriveWhileItChanges) {
  machine.PutText("D:\\Sub\\a.com", "ab\xFF");
  uint32_t during = 0;
  beforeFile = [&](const std::string&) { during = Marker(); };
  Scan();
  EXPECT_EQ(during, 0x01234567u);
  EXPECT_EQ(Marker(), 0xFEDCBA98u);
  EXPECT_EQ(machine.Get("C:\\KAVALON\\KAVALON.CDI").size(), 1200u);

  const StoredDatabase stored = Stored();
  // File records are 303 bytes long and directory records 286. The first file record is a header,
  // so the first real file is at 303; the root is directory record 0 and Sub follows at 286. Links
  // between records are such offsets, with -1 for none.
  const ByteView header(stored.ort), file = header.Sub(303), root(stored.imp), sub = root.Sub(286);
  EXPECT_EQ(header.Sub(8, 15).AsText(), std::string_view("********.***\0  ", 15));
  EXPECT_THAT((std::vector{header.S32(4), header.S32(264), header.S32(272), header.S32(298)}),
              ElementsAre(0, -1, 0x00040004, -1));
  EXPECT_EQ(root.Text(8, 256), "\\");
  EXPECT_THAT((std::vector{root.S32(4), root.S32(264), root.S32(268), sub.S32(4), sub.S32(282)}),
              ElementsAre(0, -1, 286, -1, 303));
  EXPECT_EQ(file.Sub(8, 256).AsText(), std::string("a.com\0", 6) + std::string(250, ' '));
  // The last byte counts as -1.
  EXPECT_THAT((std::vector<int>{file.U16(272), file.U16(274), file.S32(276), file.S32(280), file.U16(284),
                                file.U16(288), file.S32(294), file.S32(298)}),
              ElementsAre(193, 60, 193, 60, 3, 3, 3, 0));
  EXPECT_EQ(ByteView(stored.ant).AsText(), "ab\xFF" + std::string(252, '\0'));

  // Nothing has changed since the first scan, so the database is not written and the mark stays at
  // rest throughout.
  Scan();
  EXPECT_EQ(during, 0xFEDCBA98u);
}

TEST_F(Database, TheDriveStaysMarkedWhenItsRecordsCannotBePutOnTheDisk) {
  machine.PutText("D:\\a.com", "ab\xFF");
  // The records are written but cannot be confirmed as being on the disk. The mark may go back to
  // rest only after that, so it must stay as it is.
  beforeFile = [&](const std::string&) { dos->commit.FailFrom(1); };
  Scan();
  EXPECT_EQ(Marker(), 0x01234567u);
  EXPECT_EQ(Stored().files.size(), 1u);
}

TEST_F(Database, AVirusFoundInAnUnchangedFileIsNotHiddenAgainByAPowerCut) {
  RecordUnknownViruses({"D:\\A.COM"});
  machine.Put("D:\\B.COM", program);
  Scan();
  // A power cut as the walk reaches B.COM keeps of the file records what was last put on the disk.
  Bytes durable;
  bool isCut = false;
  beforeScan = [&](FaultyDos& faulty) {
    // What the file holds when a commit starts is what that commit makes lasting. Copying stops
    // once the walk has reached B.COM, so durable ends as the state of the last commit before it.
    faulty.commit.BeforeEach([&] {
      if (!isCut) durable = machine.Get("D:\\MIRROW.ORT");
    });
  };
  beforeFile = [&](const std::string& path) { isCut = isCut || path == "D:\\B.COM"; };
  settings.normalScanType = ScanType::ALL_FILES;
  Scan();
  EXPECT_EQ(run.infected, 1);
  ASSERT_TRUE(isCut);
  machine.Put("D:\\MIRROW.ORT", durable);

  beforeScan = nullptr, beforeFile = nullptr;
  settings.normalScanType = ScanType::MODIFIED_FILES;
  // The scan of modified files trusts the record of A.COM unless the finding was put on the disk
  // before the walk went on to B.COM.
  Scan();
  EXPECT_EQ(run.infected, 1);
}

TEST_F(Database, ADatabaseIsToldDeletedWhenNoNewOneCanBeMadeAndOnlyThen) {
  RecordUnknownViruses({"D:\\A.COM"});
  // Offset 272 of the header holds the version and then the revision, two bytes each; 5 and 5 are
  // not those of this program.
  PatchHostFile(machine.HostPath("D:\\MIRROW.ORT"), 272, Bytes{5, 0, 5, 0});
  settings.generateReport = false;
  beforeScan = [](FaultyDos& faulty) { faulty.write.FailFrom(1); };
  Scan();
  EXPECT_EQ(run.infected, 1);
  EXPECT_THAT(rows, Contains("D:\\MIRROW.*||D:\\MIRROW.* is of another version: it is deleted, and the next "
                             "scan makes it anew"));
  EXPECT_FALSE(machine.Exists("D:\\MIRROW.ORT"));

  // Where the files cannot be written, they stay, and nothing is told of them.
  beforeScan = nullptr;
  RecordUnknownViruses({"D:\\A.COM"});
  const StoredDatabase before = Stored();
  // This database is of the right version, but on a read-only drive it goes unused, and so the
  // virus is found.
  machine.MapDrive('D', machine.HostPath("D:\\"), "readonly");
  Scan();
  EXPECT_EQ(run.infected, 1);
  EXPECT_THAT(rows, testing::Not(Contains(HasSubstr("MIRROW"))));
  EXPECT_EQ(Stored().ort, before.ort);
}

TEST_F(Database, OnlyEnhancedScanningLooksAtUnchangedFiles) {
  RecordUnknownViruses({"D:\\A.COM", "D:\\SUB\\B.EXE"});
  // A report would be counted among the writes, which have to be 0 here.
  settings.generateReport = false;
  Scan();
  // The first number counts the files, the second the infected ones and the third those cured.
  EXPECT_THAT(Counts(), ElementsAre(2, 0, 0, 0, 0));
  EXPECT_EQ(dos->write.Calls(), 0);
  settings.normalScanType = ScanType::ALL_FILES;
  Scan();
  EXPECT_THAT(Counts(), ElementsAre(2, 2, 0, 0, 0));
}

TEST_F(Database, ListsExactlyTheTrackedFilesOfAChangingTree) {
  ChangingTree tree(machine, 7);
  std::mt19937 random(7);
  for (int round = 0; round < 25; ++round) {
    tree.Change(round == 0 ? 60 : 12);
    // A cancelled scan and one of a part of the tree must leave it consistent too.
    beforeFile = [&](const std::string&) { run.cancel = random() % 10 == 0; };
    // Odd rounds scan a single directory, the last in order, as long as the tree has one. The full
    // scan below must then put right whatever such a round or a cancelled one left out.
    Scan(round % 2 == 0 || tree.Directories().empty() ? "D:\\" : *tree.Directories().rbegin());
    Stored();
    beforeFile = nullptr;
    Scan();
    const StoredDatabase stored = Stored();
    ASSERT_EQ(stored.files, tree.Programs()) << round;
    // Each record is either in use or free; a smaller sum would mean that a record had been lost
    // from both.
    ASSERT_EQ(stored.files.size() + stored.freeFiles, stored.FileRecordCount());
    ASSERT_EQ(stored.ant.size(), stored.FileRecordCount() * 255);
  }
}

TEST_F(Database, FollowsAChangeOfCaseAndReusesFreedRecords) {
  RecordUnknownViruses({"D:\\Dir\\gone.com", "D:\\Dir\\name.com"});
  std::filesystem::remove(machine.HostPath("D:\\Dir\\gone.com"));
  std::filesystem::rename(machine.HostPath("D:\\Dir\\name.com"), machine.HostPath("D:\\Dir") / "NAME.COM");
  std::filesystem::rename(machine.HostPath("D:\\Dir"), machine.HostPath("D:\\") / "DIR");
  machine.Put("D:\\Other\\new.com", program);
  Scan();
  EXPECT_EQ(run.infected, 0);
  // gone.com had the first record after the header, at 303, and new.com takes it over. name.com
  // keeps its own at 2 * 303 = 606, and as its virus stays unfound, the change of case has not
  // made it a new file.
  EXPECT_EQ(Stored().FileRecord("new.com"), 303u);
  EXPECT_EQ(Stored().FileRecord("NAME.COM"), 606u);
}

TEST_F(Database, KeepsTheRecordsOfAVeryLargeDirectory) {
  const std::filesystem::path root = machine.HostPath("D:\\");
  for (int i = 0; i < 6100; ++i) WriteHostFile(root / Format("%d.COM", i), AsBytes("x"));
  RecordUnknownViruses({"D:\\Z.COM"});
  // The new file joins a directory that already has 6101 records. Z.COM must still be vouched for,
  // which the 0 for infected files shows.
  machine.Put("D:\\0A.COM", program);
  Scan();
  EXPECT_THAT(Counts(), ElementsAre(6102, 0, 0, 0, 0));
  EXPECT_EQ(Stored().files.size(), 6102u);
}

TEST_F(Database, DamageLeadsToAScanOfEveryFileAndANewDatabase) {
  for (const DatabaseDamage& damage : DatabaseDamages()) {
    SCOPED_TRACE(damage.name);
    RecordUnknownViruses({"D:\\SUB\\A.COM", "D:\\SUB\\M.COM", "D:\\SUB\\Z.COM", "D:\\TOP\\DEEP\\B.COM"});
    damage.apply(machine, MIRROW_LAYOUT);
    Scan();
    // SUB's own files are vouched for before its subdirectories are looked up.
    EXPECT_THAT(Counts(), ElementsAre(4, damage.name == std::string("own child") ? 1 : 4, 0, 0, 0));
    EXPECT_EQ(run.completionText, SCANNING_COMPLETED);
    EXPECT_THAT(rows, Contains(HasSubstr("D:\\MIRROW.* was damaged: it is")));
    EXPECT_THAT(LastReport(), HasSubstr("D:\\MIRROW.* was damaged: it is"));
    // Scans once more without definitions and puts no new files there, so that the count below is
    // that of the database made after the damage.
    RecordUnknownViruses({});
    EXPECT_EQ(Stored().files.size(), 4u);
  }
}

TEST_F(Database, RandomDamageNeitherHidesAnInfectionNorCostsAFileAByte) {
  const Bytes large = SampleProgram(ProgramKind::EXE, 20000);
  std::mt19937 random(3);
  for (const char* file : {"D:\\A.EXE", "D:\\SUB\\B.EXE", "D:\\SUB\\C.EXE"}) machine.Put(file, large);
  for (int round = 0; round < 200; ++round) {
    machine.Put("D:\\SUB\\DEEP\\D.COM", program);
    // Without its directory file the database is made anew, so each round starts from sound
    // records and the damage does not add up.
    std::filesystem::remove(machine.HostPath("D:\\MIRROW.IMP"));
    Scan();
    const auto [name, size] =
        round % 2 == 0 ? std::pair{"D:\\MIRROW.IMP", 286} : std::pair{"D:\\MIRROW.ORT", 303};
    // One bit is flipped in the last 39 bytes of a record. In the first file record these are
    // bytes 264 to 302, where its fields begin after the name.
    Bytes bytes = machine.Get(name);
    // The fields are at the end of each record.
    bytes[(random() % (bytes.size() / size) + 1) * size - 1 - random() % 39] ^= 1 << random() % 8;
    machine.Put(name, bytes);
    // The file was recorded clean in this round, so a scan has to notice the change in spite of
    // the damage, and cure it.
    machine.Put("D:\\SUB\\DEEP\\D.COM", CurableSpecimen(program));
    Scan();
    ASSERT_THAT(Counts(), ElementsAre(4, 1, 1, 0, 0)) << round;
    // A wrong record must not lead the scan to "restore" a sound file from it.
    ASSERT_EQ(machine.Get("D:\\SUB\\B.EXE"), large) << round;
  }
}

TEST_F(Database, AnotherVersionIsReplacedAndALaterRevisionKept) {
  // Another version or an older revision is replaced, which brings the virus to light. A later
  // revision of the same version goes on vouching for the file, but its number is written back as
  // 4.
  for (const auto& [version, revision, isKept] : {std::tuple{5, 5, false}, {4, 3, false}, {4, 9, true}}) {
    RecordUnknownViruses({"D:\\A.COM"});
    PatchHostFile(machine.HostPath("D:\\MIRROW.ORT"), 272, Bytes{uint8_t(version), 0, uint8_t(revision), 0});
    Scan();
    EXPECT_EQ(run.infected, !isKept);
    EXPECT_EQ(ByteView(Stored().ort).U32(272), 0x00040004u);
    EXPECT_EQ(std::count(rows.begin(), rows.end(),
                         "D:\\MIRROW.*||D:\\MIRROW.* is of another version: it is made anew"),
              isKept ? 0 : 1);
  }
}

TEST_F(Database, IsLeftAloneWhileAnotherProgramUsesIt) {
  RecordUnknownViruses({"D:\\A.COM", "D:\\SUB\\B.COM"});
  machine.Put("D:\\SUB\\C.COM", program);
  // It is the same database by whichever letter the other program sees the drive.
  machine.MapDrive('E', machine.HostPath("D:\\"));
  Claim other = machine.TheDos().HoldFile("e:\\mirrow.ort");
  ASSERT_TRUE(other);
  const StoredDatabase before = Stored();
  Scan();
  EXPECT_THAT(Counts(), ElementsAre(3, 2, 0, 0, 0));
  const std::string line = "D:\\MIRROW.* is in use by another program: this scan does without it";
  EXPECT_THAT(rows, Contains("D:\\MIRROW.*||" + line));
  EXPECT_THAT(LastReport(), HasSubstr(line));
  EXPECT_EQ(Stored().ort, before.ort);
  EXPECT_EQ(Stored().imp, before.imp);
  EXPECT_EQ(Marker(), 0xFEDCBA98u);

  other.Drop();
  // C.COM is new and gets scanned and recorded now, while the old records vouch for the other two,
  // whose viruses stay unfound.
  Scan();
  EXPECT_THAT(Counts(), ElementsAre(3, 0, 0, 0, 0));
  EXPECT_EQ(Stored().files.size(), 3u);
}

// A second Mirrow's window, which keeps its rows.
struct RowsWindow : ScanWindow {
  // Keeps a reference, so the state must outlive the window. The row is read from it as the
  // message arrives, before the scan can fill in the next one.
  explicit RowsWindow(ScanRunState& scanRun) : run(scanRun) {}
  void PumpScanMessage() override {}
  void ShowProgress() override {}
  void SendScanMessage(ScanMessage message, int) override {
    if (message == WM_SCAN_ADD_ROW) rows.push_back(RowOf(run));
  }
  void ShowWarning(std::string_view) override {}

  ScanRunState& run;
  std::vector<std::string> rows;
};

TEST_F(Database, ASecondMirrowOnTheDriveLeavesTheFirstOnesDatabaseAndMarkAlone) {
  RecordUnknownViruses({"D:\\A.COM", "D:\\SUB\\B.COM"});
  for (const char* file : {"D:\\P\\N.COM", "D:\\Q\\N.COM", "D:\\R\\N.COM"}) machine.Put(file, program);
  machine.Put("D:\\CLEAN\\X.COM", program);
  ScanRunState second;
  RowsWindow secondWindow(second);
  bool hasRun = false;
  // Once the first has begun to change its database, a second starts on the drive and ends.
  beforeFile = [&](const std::string&) {
    // The order matters: hasRun is set only once the mark shows a change under way, and from then
    // on it keeps the second scan from starting again.
    if (Marker() != 0x01234567u || std::exchange(hasRun, true)) return;
    const std::vector<Bytes> before = {machine.Get("D:\\MIRROW.ORT"), machine.Get("D:\\MIRROW.IMP"),
                                       machine.Get("D:\\MIRROW.ANT")};
    machine.Restart();
    ScanSettings quiet = settings;
    quiet.generateReport = false;
    ScanAs(machine.TheMachine(), machine.TheDos(NameStyle::LONG), quiet, "D:\\CLEAN", second, secondWindow);
    machine.EndProgram();
    // The second scan has ended, but the mark belongs to the first, which is still changing its
    // records.
    EXPECT_EQ(Marker(), 0x01234567u);
    EXPECT_EQ((std::vector{machine.Get("D:\\MIRROW.ORT"), machine.Get("D:\\MIRROW.IMP"),
                           machine.Get("D:\\MIRROW.ANT")}),
              before);
  };
  Scan();
  ASSERT_TRUE(hasRun);
  EXPECT_EQ(second.totalFiles, 1);
  EXPECT_THAT(
      secondWindow.rows,
      ElementsAre("D:\\MIRROW.*||D:\\MIRROW.* is in use by another program: this scan does without it"));
  EXPECT_EQ(run.completionText, SCANNING_COMPLETED);
  EXPECT_THAT(rows, testing::Not(Contains(HasSubstr("MIRROW"))));
  EXPECT_EQ(Marker(), 0xFEDCBA98u);

  // The first one's database still vouches for every file.
  beforeFile = nullptr;
  Scan();
  // Six files are A.COM, B.COM, the three N.COM and X.COM. The two unknown viruses stay unfound,
  // so the second scan has cost no record.
  EXPECT_THAT(Counts(), ElementsAre(6, 0, 0, 0, 0));
}

TEST_F(Database, EveryFileIsScannedWhereItCannotBeWritten) {
  for (const char* file : {"D:\\A.COM", "D:\\SUB\\B.COM"}) machine.Put(file, program);
  machine.Put("D:\\SUB\\DEEP\\C.COM", IncurableSpecimen(program));
  settings.generateReport = false;
  // The failure starts with the walk under way, so the database breaks off half made. It must not
  // be left behind, and the files must be scanned all the same.
  beforeFile = [&](const std::string&) { dos->write.FailFrom(2); };
  Scan();
  EXPECT_THAT(Counts(), ElementsAre(3, 1, 0, 0, 0));
  EXPECT_FALSE(machine.Exists("D:\\MIRROW.ORT"));

  beforeFile = nullptr;
  machine.MapDrive('D', machine.HostPath("D:\\"), "readonly");
  Scan();
  EXPECT_THAT(Counts(), ElementsAre(3, 1, 0, 0, 0));
}

TEST_F(Database, LivesOnAHardDiskImageAndNotOnADiskette) {
  const TestImage disk = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  machine.AddImageDrive('A', DiskFormat::DISKETTE_1440).Put("A.COM", program);
  disk.Put("A long name.com", program);
  Scan("A:\\");
  EXPECT_EQ(run.totalFiles, 1);
  EXPECT_FALSE(machine.Exists("A:\\MIRROW.ORT"));
  Scan();
  // The scan before has recorded the file as it was; the next one brings it back byte for byte,
  // and the image has to remain a faultless file system.
  machine.Put("D:\\A long name.com", Tampered(program));
  Scan();
  EXPECT_EQ(disk.Get("A long name.com"), program);
  EXPECT_EQ(disk.Faults(), "");
}

}  // namespace
}  // namespace kavalon::mirrow
