/*
 * Tests how a scan of drive D: uses and maintains the integrity database: TARNBY.IMP holds the
 * directory records, TARNBY.ORT a header and the file records, TARNBY.ANT blocks of file content.
 * Many tests record files whose virus is still unknown and then restore the full definitions. From
 * then on the count of infected files tells which ones reached the engine: a file vouched for by
 * its record is not counted. Others read the database back and compare its records, mark or size.
 */
#include "tests/dos_scanner/integrity/integrity_fixture.h"
#include "tools/specimens/word_specimens.h"

namespace kavalon::tarnby {
namespace {

using testing::ElementsAre;

class IntegrityWalk : public IntegrityFixture {
 protected:
  void Patch(const std::string& path, size_t offset, const Bytes& bytes) {
    // The database files are read-only, so their attributes are cleared before the bytes are
    // replaced.
    machine.TheDos().SetAttributes(path, ATTRIBUTE_NORMAL);
    PatchHostFile(machine.HostPath(path), offset, bytes);
  }

  // Whether the screen shows the text at any time during a scan.
  bool ScanShows(const std::string& text) {
    bool shown = false;
    MemoryConsole& user = User();
    // Looks at every poll and remembers a hit, since a message may be gone from the screen by the
    // end of the scan.
    user.onPoll = [&] { shown = shown || user.Shows(text); };
    Scan();
    return shown;
  }
};

TEST_F(IntegrityWalk, TheFilesHaveTheirLayoutsAndAttributes) {
  machine.PutText("D:\\SUB\\DEEP\\A.SYS", "ab\xFF");
  Scan();
  const StoredDatabase stored = Stored();
  // The length is given because the text begins with zero bytes, at which a plain C string would
  // end.
  Bytes header = AsBytes(std::string_view("\0\0\0\0********.***\0  ", 19)).ToBytes();
  for (const uint32_t field : {~0u, ~0u, 0x00050005u}) AppendU32(header, field);
  header.resize(53);
  Append(header, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0});
  EXPECT_EQ(ByteView(stored.ort).Sub(0, 58).ToBytes(), header);

  // Records are found by their byte offset. The first file record follows the header of 58 bytes,
  // and directory records take 41 each, so DEEP, the third after the root and SUB, starts at 82.
  const ByteView file = ByteView(stored.ort).Sub(58), deep = ByteView(stored.imp).Sub(82);
  EXPECT_EQ(file.Sub(4, 15).AsText(), std::string_view("A.SYS\0         ", 15));
  // The last byte counts as 255.
  EXPECT_THAT((std::vector<int>{file.U16(27), file.U16(29), file.S32(31), file.S32(35), file.U16(39),
                                file.U16(43), file.S32(49), file.S32(53)}),
              ElementsAre(449, 316, 449, 316, 3, 3, 3, 0));
  EXPECT_EQ(deep.Sub(4, 15).AsText(), "DEEP" + std::string(11, '\0'));
  // 41 is the offset of SUB's record, and 58 that of A.SYS, the file DEEP holds.
  EXPECT_THAT((std::vector<int>{deep.S32(19), deep.U8(35), deep.S32(37)}), ElementsAre(41, 1, 58));
  // The file's three bytes, filled up with zeros to a block of 255.
  EXPECT_EQ(ByteView(stored.ant).AsText(), "ab\xFF" + std::string(252, '\0'));
  for (const char* name : {"D:\\TARNBY.IMP", "D:\\TARNBY.ORT", "D:\\TARNBY.ANT"}) {
    // Read-only, hidden and system: 1 + 2 + 4.
    EXPECT_EQ(machine.TheDos().Status(name)->attributes, 7) << name;
  }
}

TEST_F(IntegrityWalk, AnUnchangedTreeCostsNoWriteAndNoScanUnlessOneIsAskedFor) {
  RecordUnknownViruses({"D:\\A.COM", "D:\\SUB\\B.COM"});
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(100);
  const auto paths = {machine.HostPath("D:\\TARNBY.IMP"), machine.HostPath("D:\\TARNBY.ORT"),
                      machine.HostPath("D:\\TARNBY.ANT")};
  // With the times set far back, a single write to one of the files would show as a newer time.
  for (const auto& path : paths) std::filesystem::last_write_time(path, longAgo);
  for (const char* start : {"D:\\", "D:\\SUB", "D:SUB"}) {
    Scan(start);
    EXPECT_EQ(Count("Infected"), 0) << start;
  }
  for (const auto& path : paths) EXPECT_EQ(std::filesystem::last_write_time(path), longAgo);

  // Both this option and the scan type All give every file to the engine, whatever its record
  // says.
  Run({"/NOMEM", "/PLAIN", "D:\\"});
  EXPECT_EQ(Count("Infected"), 2);
  Configure("ScanWithPause = No\nNormalScanType = All");
  Scan();
  EXPECT_EQ(Count("Infected"), 2);
}

TEST_F(IntegrityWalk, AVirusFoundInAnUnchangedFileIsFoundByEveryScanFromThenOn) {
  RecordUnknownViruses({"D:\\A.COM"});
  // The first scan finds the virus because it looks at everything. The two that follow look at
  // modified files, so they find it only if the first one stopped the record from vouching for the
  // file.
  for (const std::string type : {"All", "Modified", "Modified"}) {
    Configure("ScanWithPause = No\nNormalScanType = " + type);
    Scan();
    EXPECT_EQ(Count("Infected"), 1) << type;
  }
}

TEST_F(IntegrityWalk, ADocumentWhoseMacrosWereNotCheckedIsNotVouchedFor) {
  for (const char* option : {"/NOMACRO", "/FIXDOC"}) {
    machine.PutText("D:\\KNOWN.DOT", "Not yet a template.");
    Scan();
    // One template is already recorded with other content, the other is new. Neither may gain a
    // valid record from a run that leaves macros unchecked, while NEW.COM shows that the run does
    // record files.
    for (const char* name : {"D:\\KNOWN.DOT", "D:\\NEW.DOT"}) machine.Put(name, MacroSpecimen());
    machine.Put("D:\\NEW.COM", program);
    Run({"/NOMEM", option, "D:\\"});
    EXPECT_THAT(Stored().files, ElementsAre("D:\\KNOWN.DOT", "D:\\NEW.COM")) << option;
    Scan();
    // Both templates reach the engine in the next ordinary scan, which would pass over them if
    // they had been vouched for.
    EXPECT_EQ(Count("Cleaned"), 2) << option;
    // Removed so that it is new again for the second option.
    std::filesystem::remove(machine.HostPath("D:\\NEW.DOT"));
  }
}

TEST_F(IntegrityWalk, ListedFilesAreScannedAndNeitherTheyNorInfectedOnesRecorded) {
  Configure("ScanWithPause = No\n[Extentions]\nIncludeFileSpec = *.BIN");
  machine.Put("D:\\A.BIN", infected);
  machine.Put("D:\\B.COM", infected);
  machine.Put("D:\\C.COM", IncurableSpecimen(program));
  Scan();
  EXPECT_EQ(machine.Get("D:\\A.BIN"), program);
  // The first scan cures B.COM but does not record it, since it arrived infected. The second finds
  // it clean and records it. A.BIN, which is there through the file specification, stays out even
  // after its cure.
  EXPECT_THAT(Stored().files, testing::IsEmpty());
  Scan();
  EXPECT_THAT(Stored().files, ElementsAre("D:\\B.COM"));
}

TEST_F(IntegrityWalk, AFileSpecificationScansWhatItMatchesAndFreesNothing) {
  RecordUnknownViruses({"D:\\A.COM", "D:\\SUB\\B.COM"});
  machine.Put("D:\\NEW.COM", program);
  machine.Put("D:\\NEW.DAT", infected);
  User().Type("fD:\\NEW.*<Enter>").Expect("Scanning completed.");
  User().Type("<Esc>").Then([&] { User().Interrupt(); });
  Run({"/NOMEM"});
  EXPECT_EQ(machine.Get("D:\\NEW.DAT"), program);
  // The files that do not match were not visited, yet they must not be taken for deleted: their
  // records stay beside the new one.
  EXPECT_THAT(Stored().files, ElementsAre("D:\\A.COM", "D:\\NEW.COM", "D:\\SUB\\B.COM"));
}

TEST_F(IntegrityWalk, SkippedFilesKeepTheirRecords) {
  RecordUnknownViruses({"D:\\A.COM", "D:\\B.COM", "D:\\C.COM"});
  machine.Put("D:\\A.COM", Tampered(IncurableSpecimen(program)));
  User().Expect("A.COM is modified").ClickOn("   Skip   ");
  MemoryConsole& user = User();
  // The flag lives in the hook from poll to poll, so the key is typed once, after the question has
  // been answered and has left the screen.
  user.onPoll = [&user, typed = false]() mutable {
    if (user.ScriptDone() && !user.Shows("A.COM is modified") && !std::exchange(typed, true))
      user.TypeAhead("f");
  };
  Scan();
  EXPECT_EQ(Count("Total files"), 3);  // with the two of its own directory
  EXPECT_EQ(Stored().files.size(), 3u);
}

TEST_F(IntegrityWalk, ListsExactlyWhatAChangingTreeHolds) {
  // The fixed seed makes each run go through the same changes.
  ChangingTree tree(machine, 11);
  size_t mostFreeDirectories = 0;
  for (int round = 0; round < 25; ++round) {
    tree.Change(round == 0 ? 60 : 12);
    // In rounds 1, 4, 7 and so on a single directory is scanned first, so the full scan also
    // starts from a database that is partly up to date.
    if (round % 3 == 1 && !tree.Directories().empty()) Scan(*tree.Directories().rbegin());
    Scan();
    const StoredDatabase stored = Stored();
    // Stops at the first difference, because every round builds on the database of the one before.
    ASSERT_EQ(stored.files, tree.Programs()) << round;
    ASSERT_EQ(stored.directories, tree.Directories()) << round;
    ASSERT_EQ(Mark(), "********.***");
    mostFreeDirectories = std::max(mostFreeDirectories, stored.freeDirectories);
  }
  // Makes sure that the changes did leave free directory records; otherwise the rounds would not
  // have tested their reuse.
  EXPECT_GT(mostFreeDirectories, 0u);
}

TEST_F(IntegrityWalk, ADirectoryThatTakesAFreeRecordMayHeadTheRootsChain) {
  for (const char* name : {"D:\\M", "D:\\X", "D:\\Y"}) machine.MakeDirectory(name);
  Scan();
  for (const char* name : {"D:\\X", "D:\\Y"}) std::filesystem::remove(machine.HostPath(name));
  Scan();
  machine.MakeDirectory("D:\\A");
  Scan();
  EXPECT_THAT(Stored().directories, ElementsAre("D:\\A", "D:\\M"));
  EXPECT_EQ(Stored().freeDirectories, 1u);
  // The root, M, X and Y took four records. A uses one of the two freed ones, so the file does not
  // grow and one stays free.
  EXPECT_EQ(Stored().imp.size(), 4u * 41);
}

TEST_F(IntegrityWalk, TheMarkPrecedesEvenADirectoryRecord) {
  Scan();
  machine.MakeDirectory("D:\\NEW");
  std::set<std::pair<std::string, size_t>> states;
  // Collects each pair of mark and directory file size that a poll meets. The grown file, 82 bytes
  // for two records, may appear only together with the open mark.
  User().onPoll = [&] { states.emplace(Mark(), machine.Get("D:\\TARNBY.IMP").size()); };
  Scan();
  EXPECT_THAT(states, ElementsAre(std::pair("********.***", 41), std::pair("????????.???", 82)));
}

TEST_F(IntegrityWalk, DamageLeadsToAScanOfEveryFileAndANewDatabase) {
  for (const DatabaseDamage& damage : DatabaseDamages()) {
    SCOPED_TRACE(damage.name);
    RecordUnknownViruses({"D:\\SUB\\A.COM", "D:\\SUB\\M.COM", "D:\\SUB\\Z.COM", "D:\\TOP\\DEEP\\B.COM"});
    damage.apply(machine, TARNBY_LAYOUT);
    const std::string name = damage.name;
    // A file that was cut off is noticed on opening, and the database is made anew at once; other
    // damage shows only while records are being followed.
    const std::string text = name.ends_with("cut off") ? "is recreated..." : "search terminated ...";
    EXPECT_TRUE(ScanShows(text));
    EXPECT_THAT(Report(), testing::HasSubstr(text));
    // SUB's own files are vouched for before its subdirectories are looked up.
    EXPECT_EQ(Count("Infected"), name == "own child" ? 1 : 4);
    // Adds no file: it scans the four that are there while their virus is unknown, which puts them
    // into the new database.
    RecordUnknownViruses({});
    EXPECT_EQ(Stored().files.size(), 4u);
  }
}

TEST_F(IntegrityWalk, AFreeListThatLeadsToALiveRecordIsNotBelieved) {
  RecordUnknownViruses({"D:\\SUB\\B.COM"});
  // Offset 23 of the header holds the start of the free list, and 58 is the record of B.COM, which
  // is in use.
  Patch("D:\\TARNBY.ORT", 23, {58, 0, 0, 0});
  // A new file needs a record, which makes the scan turn to the free list.
  machine.Put("D:\\NEW.COM", program);
  EXPECT_TRUE(ScanShows("File garbage collection terminated ..."));
  EXPECT_EQ(Count("Infected"), 1);
}

TEST_F(IntegrityWalk, TheHeaderDecidesWhetherTheDatabaseIsKept) {
  // Offset 4 is the mark, and 27 and 29 are two 16-bit fields that both normally hold 5. A 7 in
  // the second is accepted without a message; SIZE_MAX stands for a deleted block file.
  const std::tuple<size_t, uint8_t, std::string> cases[] = {{4, '?', "is recreated..."},
                                                            {27, 4, "is upgraded..."},
                                                            {27, 6, "is restored..."},
                                                            {29, 4, "is restored..."},
                                                            {29, 7, ""},
                                                            {SIZE_MAX, 0, "is recreated..."}};
  for (const auto& [offset, value, message] : cases) {
    RecordUnknownViruses({"D:\\A.COM"});
    // The header is whole, but the blocks are gone.
    if (offset == SIZE_MAX) std::filesystem::remove(machine.HostPath("D:\\TARNBY.ANT"));
    if (offset != SIZE_MAX) Patch("D:\\TARNBY.ORT", offset, {value});
    // A scan that does not open the database must not vouch for it.
    Run({"/NOMEM", "/PLAIN", "D:\\"});
    EXPECT_EQ(ScanShows("Checksum file " + message), !message.empty());
    EXPECT_EQ(Report().find("Checksum file " + message) != std::string::npos, !message.empty());
    // A.COM is passed over only where the database is kept, that is, where no message appears.
    EXPECT_EQ(Count("Infected"), !message.empty());
    // Both fields hold 5 after each case, also after the accepted 7.
    EXPECT_EQ(ByteView(Stored().ort).U32(27), 0x00050005u);
  }
}

TEST_F(IntegrityWalk, ADatabaseInUseIsLeftToItsProgramAndItsMarkTakenAsThatProgramLeftIt) {
  RecordUnknownViruses({"D:\\A.COM", "D:\\SUB\\B.COM"});
  // The other program is in the middle of an update.
  Patch("D:\\TARNBY.ORT", 4, AsBytes("????????.???").ToBytes());
  const Bytes ort = machine.Get("D:\\TARNBY.ORT");
  // Held under a lower-case name, which must count as the same file.
  Claim other = machine.TheDos().HoldFile("d:\\tarnby.ort");
  ASSERT_TRUE(other);
  EXPECT_TRUE(ScanShows("Checksum file is in use by another program..."));
  EXPECT_THAT(Report(), testing::HasSubstr("Checksum file is in use by another program..."));
  EXPECT_EQ(Count("Infected"), 2);
  // While it is held, the open mark is no reason to recreate the database: not a byte of it may
  // change, and every file is scanned.
  EXPECT_EQ(machine.Get("D:\\TARNBY.ORT"), ort);

  // Once it has ended, what it left is an update that was not finished.
  other.Drop();
  EXPECT_TRUE(ScanShows("Checksum file is recreated..."));
  EXPECT_THAT(Report(), testing::HasSubstr("Checksum file is recreated..."));
  EXPECT_EQ(Count("Infected"), 2);
  EXPECT_EQ(Mark(), "********.***");
}

TEST_F(IntegrityWalk, TheClosedMarkNeverVouchesForRecordsThatAreNotOnTheDisk) {
  for (const char* file : {"D:\\A.COM", "D:\\B.COM", "D:\\C.COM"}) machine.Put(file, program);
  FaultyDos& faults = Faults();
  User().onPoll = [&] {
    // Commits begin to fail once the database is marked as being changed, so the records cannot be
    // known to have reached the disk and the closed mark must not return.
    if (machine.Exists("D:\\TARNBY.ORT") && Mark() == "????????.???") faults.commit.FailFrom(1);
  };
  Scan();
  EXPECT_EQ(Mark(), "????????.???");
  // The mark is still open, so the hook would make the commits of the next scan fail as well.
  User().onPoll = nullptr;
  Scan();
  EXPECT_THAT(Report(), testing::HasSubstr("Checksum file is recreated..."));
  EXPECT_EQ(Stored().files.size(), 3u);
  EXPECT_EQ(Mark(), "********.***");
}

TEST_F(IntegrityWalk, TheRestOfADatabaseIsSaidToGoAlsoWhereNoNewOneCanBeMade) {
  RecordUnknownViruses({"D:\\A.COM"});
  std::filesystem::remove(machine.HostPath("D:\\TARNBY.ANT"));
  // A directory of that name keeps the block file from being created. The remains of the old
  // database must go all the same, and A.COM must be scanned.
  machine.MakeDirectory("D:\\TARNBY.ANT");
  EXPECT_TRUE(ScanShows("Checksum file is recreated..."));
  EXPECT_THAT(Report(), testing::HasSubstr("Checksum file is recreated..."));
  EXPECT_EQ(Count("Infected"), 1);
  EXPECT_FALSE(machine.Exists("D:\\TARNBY.ORT") || machine.Exists("D:\\TARNBY.IMP"));
}

TEST_F(IntegrityWalk, AWriteProtectedDiskIsScannedWithoutAQuestion) {
  const TestImage disk = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  RecordUnknownViruses({"D:\\A.COM"});
  EXPECT_EQ(disk.Faults(), "");
  // The database is made while the disk can be written, then the same image is mapped read-only.
  machine.MapDrive('D', disk.Path(), "readonly");
  Scan();
  // The file is unchanged and recorded, yet it is scanned: on this disk its record does not vouch
  // for it.
  EXPECT_EQ(Count("Infected"), 1);
  // Its database stays, and nothing is said of it.
  EXPECT_THAT(Report(), testing::Not(testing::HasSubstr("Checksum file")));
}

}  // namespace
}  // namespace kavalon::tarnby
