/*
 * Tests what a scan does with a file that no longer matches its record in the integrity database.
 * Each test records a program, replaces or disturbs the file, scans, and compares the report, the
 * file's bytes and the size in its record. The recorded size shows whether the database has taken
 * over the new state or kept the old one.
 */
#include "tests/dos_scanner/integrity/integrity_fixture.h"

namespace kavalon::tarnby {
namespace {

using testing::HasSubstr;

class ChangedFile : public IntegrityFixture {
 protected:
  static constexpr const char* PATH = "D:\\X.COM";

  // The database has to be built between the two writes, so that it describes the program and not
  // the later bytes. Passing the program itself leaves the file as recorded.
  void RecordThenChange(const Bytes& after, const char* path = PATH) {
    machine.Put(path, program);
    Run({"/NOMEM", "/INIT=D:", "D:\\"});
    machine.Put(path, after);
  }
  uint32_t RecordedSize(const std::string& name = "X.COM") {
    const StoredDatabase stored = Stored();
    // The file's size lies at offset 49 of its record.
    return ByteView(stored.ort).U32(stored.FileRecord(name) + 49);
  }

  const Bytes tampered = Tampered(program);
};

TEST_F(ChangedFile, IsReconstructedUpdatedOrSkippedAsTheUserSays) {
  // Enter alone reconstructs, one Tab leads to updating the record, and two Tabs lead to skipping.
  // Where both flags are false, the file and its record stay as they were.
  const struct {
    std::string settings, keys;
    bool reconstructed, updated;
  } cases[] = {{"ScanWithPause = No", "<Enter>", true, false},
               {"", "<Tab><Enter>", false, true},
               {"", "<Tab><Tab><Enter>", false, false},
               {"", "<Esc>", false, false},
               {"Vaccinate = No", "<Enter>", false, false},
               {"Vaccinate = No\nScanWithPause = No", "", false, false}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.settings + one.keys);
    // Writes the program back and builds the database anew, so no case sees the result of the one
    // before.
    RecordThenChange(tampered);
    Configure(one.settings);
    if (!one.keys.empty()) User().Expect("X.COM is modified").Expect("Detected modification!").Type(one.keys);
    Scan();
    EXPECT_THAT(Report(), HasSubstr("D:\\X.COM \r\n   File is modified."));
    EXPECT_EQ(Count("Modified"), 1);
    EXPECT_EQ(Count("Reconstructed"), one.reconstructed);
    EXPECT_EQ(machine.Get(PATH), one.reconstructed ? program : tampered);
    EXPECT_EQ(RecordedSize(), one.updated ? tampered.size() : program.size());
  }
}

TEST_F(ChangedFile, IsLeftAloneWhenNobodyCanBeAsked) {
  RecordThenChange(tampered);
  // Without a terminal the question cannot be put, and neither the file nor the record may change
  // on a guess.
  User().hasTerminal = false;
  Scan();
  EXPECT_EQ(machine.Get(PATH), tampered);
  EXPECT_EQ(RecordedSize(), program.size());
}

TEST_F(ChangedFile, IsTakenIntoItsRecordWhenItCannotBeReconstructed) {
  Bytes shorter = program;
  // Takes 256 bytes out of the middle, offsets 1000 to 1255.
  shorter.erase(shorter.begin() + 1000, shorter.begin() + 1256);
  RecordThenChange(shorter);
  Scan();
  EXPECT_EQ(RecordedSize(), shorter.size());

  // Recorded while empty and filled afterwards, so its record holds no content from which to
  // rebuild anything.
  machine.Put("D:\\EMPTY.COM", {});
  RecordThenChange(tampered, "D:\\X.OVL");
  machine.Put("D:\\EMPTY.COM", program);
  Scan();
  EXPECT_EQ(RecordedSize("X.OVL"), tampered.size());
  EXPECT_EQ(RecordedSize("EMPTY.COM"), program.size());
  // Neither the overlay nor the formerly empty file counts as modified, though both records have
  // been renewed.
  EXPECT_EQ(Count("Modified"), 0);
}

TEST_F(ChangedFile, KeepsItsRecordWhileItIsInfected) {
  // The virus sits once in the recorded program and once in a different one. In both cases the
  // record must keep the clean program's size, and a second scan must find the virus again.
  for (const Bytes& host : {program, SampleProgram(ProgramKind::COM, 4000, 2)}) {
    RecordThenChange(IncurableSpecimen(host));
    Scan();
    EXPECT_EQ(RecordedSize(), program.size());
    Scan();
    EXPECT_EQ(Count("Infected"), 1);
  }
}

TEST_F(ChangedFile, IsReportedWhenItCannotBeOpened) {
  // The file is as recorded, so what the report says comes from the failing open alone.
  RecordThenChange(program);
  MemoryConsole& user = User();
  user.onPoll = [&] {
    // The database is open by the first poll on the drive, and the file is listed once its turn has come.
    Faults().open.Clear();
    if (user.Shows("D:\\") && !user.Shows("X.COM")) Faults().open.FailFrom(1);
  };
  Scan();
  EXPECT_THAT(Report(), testing::ContainsRegex("X.COM.*Unable to open"));
  EXPECT_EQ(RecordedSize(), program.size());
}

TEST_F(ChangedFile, IsNamedInTheReportWhenItHasGrownTooBig) {
  RecordThenChange(program);
  machine.Put("D:\\BEFORE.COM", infected);
  // 2^31 bytes is one more than a signed 32-bit size can hold.
  std::filesystem::resize_file(machine.HostPath(PATH), uint64_t{1} << 31);
  Scan();
  EXPECT_THAT(Report(), testing::ContainsRegex("X.COM[[:space:]]*Error: Invalid file size"));
  EXPECT_EQ(RecordedSize(), program.size());
}

TEST_F(ChangedFile, IsPutBackWhileTheDatabaseIsMarkedAsBeingChanged) {
  RecordThenChange(tampered);
  std::vector<std::string> marks;
  // The hook is set once the question is up, so it sees the cuts of the reconstruction. Exactly
  // one is expected, made while the mark is all question marks; the asterisks return when the
  // database is closed.
  User().Then([&] { Faults().cut.BeforeEach([&] { marks.push_back(Mark()); }); }).Type("<Enter>");
  Scan();
  EXPECT_THAT(marks, testing::ElementsAre("????????.???"));
  EXPECT_EQ(Mark(), "********.***");
  EXPECT_EQ(machine.Get(PATH), program);
}

TEST_F(ChangedFile, StaysAsItIsWhenTheCutFails) {
  RecordThenChange(tampered);
  // The failure strikes during the reconstruction itself, which must then leave the changed file
  // whole and not count as done.
  User().Then([&] { Faults().cut.FailAt(1); }).Type("<Enter>");
  Scan();
  EXPECT_THAT(Report(), HasSubstr("\r\nResult : Reconstruction error."));
  EXPECT_EQ(Count("Reconstructed"), 0);
  EXPECT_EQ(machine.Get(PATH), tampered);
}

}  // namespace
}  // namespace kavalon::tarnby
