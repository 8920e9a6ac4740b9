/*
 * Scans a drive whose integrity database already knows a program, after that program has been
 * changed, and checks whether the change is undone, accepted or left. RecordThenChange makes the
 * record with a first scan and swaps the contents; the test's own Scan then meets the change. The
 * bytes on the drive are compared as well as rows, counts and report, since a row does not show
 * what was written.
 */
#include "tests/support/integrity/changing_tree.h"
#include "tests/win_scanner/scan/scan_fixture.h"

namespace kavalon::mirrow {
namespace {

class IntegrityCheck : public ScanFixture {
 protected:
  // The file is recorded as it was, on a drive of its own, and then changes.
  void RecordThenChange(const std::string& path, const Bytes& before, const Bytes& after) {
    // Without MIRROW.ORT the next scan records the drive anew, and a file left from an earlier
    // round would be counted too. A missing file is no error for remove.
    for (const char* file : {"MIRROW.ORT", "A.COM", "A.COM.DOC"})
      std::filesystem::remove(machine.HostPath("D:\\") / file);
    machine.Put(path, before);
    Scan();
    machine.Put(path, after);
  }
  Bytes Records() {
    Bytes records = machine.Get("D:\\MIRROW.ORT");
    Append(records, machine.Get("D:\\MIRROW.ANT"));
    return records;
  }
};

TEST_F(IntegrityCheck, AnUnknownChangeIsUndoneAcceptedOrLeftAsTheSettingsAndTheUserSay) {
  const struct {
    bool vaccinate, pause;
    // Empty leaves run.modifiedAnswer as Scan reset it; the fourth case shows that this
    // reconstructs.
    std::optional<ModifiedAnswer> answer;
    std::string action;
  } cases[] = {{true, false, {}, "File is reconstructed."},
               {false, false, {}, "File is reconstructed."},
               {false, true, ModifiedAnswer::RECONSTRUCT, "File is reconstructed."},
               {true, true, {}, "File is reconstructed."},
               {true, true, ModifiedAnswer::UPDATE, "CheckSum updated"},
               {true, true, ModifiedAnswer::IGNORE, "File is Skipped"}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.action);
    RecordThenChange("D:\\A.COM", program, Tampered(program));
    settings.vaccinate = one.vaccinate;
    settings.scanWithPause = one.pause;
    answer = [&] { run.modifiedAnswer = one.answer.value_or(run.modifiedAnswer); };
    Scan();
    const bool reconstructed = one.action == "File is reconstructed.";
    EXPECT_EQ(alerts.size(), one.pause);
    EXPECT_THAT(rows, ElementsAre("D:\\A.COM|** Unknown **|" + one.action));
    EXPECT_THAT(Counts(), ElementsAre(1, 0, 0, 1, reconstructed));
    EXPECT_THAT(LastReport(), HasSubstr("Virus\t  : Unknown\r\nStatus\t  : Modification"));
    EXPECT_EQ(machine.Get("D:\\A.COM"), reconstructed ? program : Tampered(program));
    // A reconstructed file matches its record again and an updated record matches its file, so
    // just the skipped change is met a second time.
    Scan();
    EXPECT_EQ(run.modified, one.action == "File is Skipped");
  }
}

TEST_F(IntegrityCheck, AQuestionClosedWithoutAButtonHasThePreviousAnswerOfTheScan) {
  const std::vector<std::string> names = {"D:\\A.COM", "D:\\B.COM"};
  settings.scanWithPause = true;
  for (const auto& [first, action] :
       {std::pair{ModifiedAnswer::UPDATE, "CheckSum updated"}, {ModifiedAnswer::IGNORE, "File is Skipped"}}) {
    SCOPED_TRACE(action);
    std::filesystem::remove(machine.HostPath("D:\\MIRROW.ORT"));
    for (const std::string& name : names) machine.Put(name, program);
    Scan();
    for (const std::string& name : names) machine.Put(name, Tampered(program));
    // The alert is listed before answer runs, so the size is 1 for A.COM and 2 for B.COM, whose
    // question leaves run.modifiedAnswer alone. Neither answer tried is the default, or a reset
    // between the files would go unseen.
    answer = [&] {
      if (alerts.size() == 1) run.modifiedAnswer = first;
    };
    Scan();
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_THAT(rows, ElementsAre("D:\\A.COM|** Unknown **|" + std::string(action),
                                  "D:\\B.COM|** Unknown **|" + std::string(action)));
  }
}

TEST_F(IntegrityCheck, AnyOtherChangeIsTakenIntoTheRecordWithoutAWord) {
  // Tampered alone on a COM file is asked about, as the tests above show; one more flipped byte is
  // enough to have the change accepted in silence.
  Bytes edited = Tampered(program);
  edited[1000] ^= 1;
  Bytes shorter = program;
  shorter.erase(shorter.begin() + 1000, shorter.begin() + 1256);
  for (const auto& [path, changed] :
       {std::pair{"D:\\A.COM", edited}, {"D:\\A.COM", shorter}, {"D:\\A.COM.DOC", Tampered(program)}}) {
    RecordThenChange(path, program, changed);
    Scan();
    EXPECT_THAT(rows, IsEmpty());
    EXPECT_EQ(machine.Get(path), changed);
    // Offset 597 counts from the start of MIRROW.ORT, which Records puts first. The shorter
    // program is 256 bytes smaller, so a record left as it was would show here.
    EXPECT_EQ(ByteView(Records()).U32(303 + 294), changed.size());
  }
}

TEST_F(IntegrityCheck, AFileThatIsStillInfectedOrWasNotScannedKeepsItsRecord) {
  settings.scanWithPause = true;
  // The answer would accept a change, so a record made of the infected file would show as a
  // difference in Records.
  answer = [&] { run.modifiedAnswer = ModifiedAnswer::UPDATE; };
  for (const Bytes& host : {program, SampleProgram(ProgramKind::COM, 4000, 2)}) {
    RecordThenChange("D:\\A.COM", program, IncurableSpecimen(host));
    const Bytes records = Records();
    Scan();
    EXPECT_THAT(rows, ElementsAre("D:\\A.COM|Test.NoVaccine|Vaccine not available for this virus"));
    EXPECT_EQ(Records(), records);

    // The comparison opens it, and the scan cannot.
    beforeFile = [&](const std::string&) { dos->open.FailAt(2); };
    Scan();
    // Otherwise the fault would also strike while the next host's record is made.
    beforeFile = nullptr;
    EXPECT_THAT(LastReport(), HasSubstr("[ In use ]"));
    EXPECT_EQ(Records(), records);
  }
}

TEST_F(IntegrityCheck, AVirusThatIsNotCuredGoesWithTheReconstructionAndTheRowSaysSo) {
  const struct {
    Bytes infected;
    bool vaccinate, pause;
    std::string virus;
  } cases[] = {{IncurableSpecimen(program), true, false, "Test.NoVaccine"},
               {CurableSpecimen(program), false, true, "Test.Append"}};
  answer = [&] { run.modifiedAnswer = ModifiedAnswer::RECONSTRUCT; };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.virus);
    RecordThenChange("D:\\A.COM", program, one.infected);
    settings.vaccinate = one.vaccinate;
    settings.scanWithPause = one.pause;
    Scan();
    EXPECT_THAT(rows, ElementsAre("D:\\A.COM|" + one.virus + "|File is reconstructed."));
    // Infected and reconstructed, but not modified: the change is put down to the virus.
    EXPECT_THAT(Counts(), ElementsAre(1, 1, 0, 0, 1));
    EXPECT_THAT(LastReport(), HasSubstr("Result\t  : File is reconstructed."));
    EXPECT_EQ(machine.Get("D:\\A.COM"), program);
  }
}

TEST_F(IntegrityCheck, ACureThatGivesTheProgramBackIsNoModification) {
  RecordThenChange("D:\\A.COM", program, CurableSpecimen(program));
  Scan();
  EXPECT_THAT(rows, ElementsAre("D:\\A.COM|Test.Append|File is cleaned"));
  EXPECT_THAT(Counts(), ElementsAre(1, 1, 1, 0, 0));
}

TEST_F(IntegrityCheck, ARecordOfTheInfectedFileNeverUndoesItsCure) {
  // This virus lies over the program's start, which it keeps at the end, so the cure leaves the size.
  const std::string_view virus = "\xB8   KVL:Test.Cavity";
  Bytes cured = program;
  // The virus text is 19 bytes: B8, three spaces and 15 of signature from offset 4. The program's
  // first 19 bytes go over its last 19, from where the cure below reads them back.
  ByteSpan(cured).Put(program.size() - virus.size(), ByteView(program).Sub(0, virus.size()));
  Bytes infected = cured;
  ByteSpan(infected).Put(0, AsBytes(virus));
  RecordThenChange("D:\\A.COM", infected, infected);

  // Has to follow the recording, so that the first scan takes the infected file as it stands, with
  // no virus known by that name.
  Know(DefinitionsFrom(
      "[Virus]\nNumber = 1\nName = Test.Cavity\n"
      "[Signature]\nEntry byte = B8\nCOM offset = 4\nEXE offset = 4\nBytes = \"KVL:Test.Cavity\"\n"
      "[Cure]\nSeek origin = end\nSeek offset = -19\nRead count = 19\nWrite count = 19\n"));
  settings.normalScanType = ScanType::ALL_FILES;
  settings.vaccinate = false;
  Scan();

  // Once found, it is found by a Normal scan too.
  settings.normalScanType = ScanType::MODIFIED_FILES;
  settings.vaccinate = true;
  // The cured file differs from the infected one first recorded, yet the second round must find
  // neither a virus nor a modification.
  for (const int found : {1, 0}) {
    Scan();
    EXPECT_THAT(Counts(), ElementsAre(1, found, found, 0, 0));
    EXPECT_EQ(machine.Get("D:\\A.COM"), cured);
  }
}

TEST_F(IntegrityCheck, TheDriveIsMarkedAsChangingWhileAProgramIsPutBack) {
  RecordThenChange("D:\\A.COM", program, Tampered(program));
  const auto marker = [&] { return ByteView(machine.Get("C:\\KAVALON\\KAVALON.CDI")).U32(3 * 12); };
  std::vector<uint32_t> markers;
  beforeFile = [&](const std::string&) { dos->cut.BeforeEach([&] { markers.push_back(marker()); }); };
  Scan();
  // A single value means a single cut, with the marker already set before it.
  EXPECT_THAT(markers, ElementsAre(0x01234567u));
  EXPECT_EQ(marker(), 0xFEDCBA98u);
  EXPECT_EQ(machine.Get("D:\\A.COM"), program);
}

TEST_F(IntegrityCheck, AFailedCutIsAnErrorAndChangesNothing) {
  RecordThenChange("D:\\A.COM", program, Tampered(program));
  // Scan makes dos anew, so a fault has to be armed from a hook that runs inside the scan.
  beforeFile = [&](const std::string&) { dos->cut.FailAt(1); };
  Scan();
  EXPECT_THAT(rows, ElementsAre("D:\\A.COM|** Unknown **|Reconstruction error."));
  EXPECT_THAT(Counts(), ElementsAre(1, 0, 0, 1, 0));
  EXPECT_EQ(machine.Get("D:\\A.COM"), Tampered(program));
}

}  // namespace
}  // namespace kavalon::mirrow
