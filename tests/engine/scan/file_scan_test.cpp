/*
 * Runs whole scans of a file held in memory, from detection through the question to the user to
 * the cure, and checks what is left of the file, what was reported and what was counted. The tests
 * put a specimen at PATH, call ScanFileForViruses and then look at the host's files, output and
 * scan state. The host keeps its counts and report from one scan to the next, so a test that scans
 * several times sees running totals.
 */
#include "engine/scan/file_scan.h"

#include <gmock/gmock.h>

#include "engine/cures/cure.h"
#include "engine/cures/named_cure.h"
#include "tests/support/engine/test_engine.h"

namespace kavalon {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const std::string PATH = "C:\\GAME.COM";
const std::string FOUND = "  Infected by Test.Append virus.";
const std::string REMOVED = "  Virus removed successfully.";

class FileScan : public testing::Test {
 protected:
  void Scan(ByteView file) {
    // The definitions are loaded at the first Scan, so a test can alter its copy before that. A
    // change made afterwards does not reach the engine unless the test loads them again.
    if (!host.data.State().virusTablesInMemory) host.Load(definitions);
    // Read-only and hidden, so that a cure has to get past the attributes to write and has to
    // leave them as they were.
    host.files.Put(PATH, file).attributes = ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN;
    ScanFileForViruses(host.engine, PATH);
    EXPECT_EQ(host.files.OpenCount(), 0);
  }
  std::pair<int, int> Counts() const { return {host.scan.infectedFileCount, host.scan.curedFileCount}; }
  std::vector<std::string> LastLines(size_t count) const {
    return {host.output.report.end() - count, host.output.report.end()};
  }

  const Bytes program = SampleProgram(ProgramKind::COM);
  VirusDefinitions definitions = ShippedDefinitions();
  TestEngine host;
};

// It is scanned again as it is now, and found clean.
TEST(FileScanWithAQuestion, LeavesAFileAloneThatWasCuredWhileTheQuestionWaited) {
  // Answers yes, but swaps the file for the uninfected program first. A cure worked out from the
  // earlier scan would then be written over bytes it was not made for.
  struct SlowUser : TestEngine {
    Bytes program = SampleProgram(ProgramKind::COM);
    bool AskVaccinate(std::string_view path, std::string_view /*finding*/) override {
      files.Put(path, program);
      return true;
    }
  } host;
  host.Load(ShippedDefinitions());
  host.files.Put(PATH, CurableSpecimen(host.program));
  ScanFileForViruses(host.engine, PATH);
  EXPECT_EQ(host.files.Get(PATH), host.program);
  EXPECT_THAT(host.output.report, ElementsAre(PATH, "  Infected by Test.Append virus.",
                                              "  The file has changed since it was scanned."));
  EXPECT_EQ(host.files.OpenCount(), 0);
}

TEST_F(FileScan, GivesBackTheOriginalProgramWithItsAttributesAndTime) {
  for (const auto& [kind, length] : {std::pair(ProgramKind::COM, 100),
                                     {ProgramKind::COM, 50000},
                                     {ProgramKind::EXE, 1024},
                                     {ProgramKind::EXE, 200001}}) {
    const Bytes original = SampleProgram(kind, length);
    // No infection, one, and one on top of another. The last must come back to the original within
    // a single Scan.
    for (const Bytes& infected :
         {original, CurableSpecimen(original), CurableSpecimen(CurableSpecimen(original))}) {
      Scan(infected);
      const MemoryFiles::File& file = host.files.At(PATH);
      EXPECT_TRUE(file.bytes == original) << length;
      EXPECT_EQ(file.attributes, ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN);
      EXPECT_EQ(file.time, MemoryFiles::File().time);
      EXPECT_EQ(host.scan.fileCured, infected != original);
      EXPECT_FALSE(host.scan.stillInfected || host.scan.fileInfected);
    }
  }
  // Four programs, each scanned in two infected forms, make eight. The double infections add one
  // each, and the uninfected originals add nothing.
  EXPECT_EQ(Counts(), std::pair(8, 8));
}

// Each cure is told once the passes' change that holds it has held, and in its place, after its finding.
TEST_F(FileScan, TellsEachPassByItsOwnOutcomeAndCountsTheFileOnce) {
  // One answer for each of three nested infections. The two cures that were allowed stay in the
  // file, so one infection remains. For that reason the file counts as infected but not as cured,
  // although "removed" was reported twice.
  host.answers = {true, true, false};
  Scan(CurableSpecimen(CurableSpecimen(CurableSpecimen(program))));
  EXPECT_THAT(host.output.report,
              ElementsAre(PATH, FOUND, REMOVED, FOUND, "  Multiple infections...", REMOVED, FOUND));
  EXPECT_THAT(host.output.window,
              testing::StartsWith("\n" + PATH + "\n" + FOUND + "\n" + REMOVED + "\n" + PATH));
  EXPECT_EQ(Counts(), std::pair(1, 0));
  EXPECT_TRUE(host.scan.stillInfected && host.scan.cureDeclined && !host.scan.fileCured);
  EXPECT_EQ(host.files.Get(PATH), CurableSpecimen(program));
}

// A template that was converted within a change that could not be made to hold is said to be left as it was.
TEST_F(FileScan, AConversionThatDoesNotHoldIsToldAsNoCure) {
  // Recognises a file by a final 'T' and cuts it off. The routine sets templateConverted before it
  // is known whether the change will be kept, so the flag alone must not decide what the user is
  // told.
  const NamedCureEntry table[] = {{"Template", [](NamedCure& cure) {
                                     if (!cure.Confirm(Bytes{'T'}, cure.BytesAt<1>(cure.End() - 1)))
                                       return NAMED_CURE_NOT_THIS;
                                     cure.TruncateFileBy(1);
                                     cure.engine.macro.templateConverted = true;
                                     return NAMED_CURE_CURED;
                                   }}};
  host.engine.namedCureTable = table;
  Bytes document = program;
  Append(document, Bytes{'T'});
  for (const bool holds : {true, false}) {
    SCOPED_TRACE(holds ? "held" : "not held");
    host.files.failsToKeepChanges = !holds;
    // The same host serves both rounds, so the report of the first has to go before the second is
    // judged.
    host.output.report.clear();
    Scan(document);
    EXPECT_EQ(host.files.Get(PATH), holds ? program : document);
    if (holds) {
      EXPECT_EQ(host.output.report.back(), "  Converted to Document.");
    } else {
      EXPECT_THAT(LastLines(2), ElementsAre("  Error: Unable to write to the file.", "  Virus not removed."));
    }
  }
}

TEST_F(FileScan, AVirusWithoutAVaccineIsReportedOnce) {
  Scan(IncurableSpecimen(program));
  EXPECT_THAT(host.output.report, ElementsAre(PATH, "  Infected by Test.NoVaccine virus.",
                                              "  Vaccine not available for this virus."));
  EXPECT_EQ(Counts(), std::pair(1, 0));
  EXPECT_EQ(host.files.Get(PATH), IncurableSpecimen(program));
}

TEST_F(FileScan, TheTestFileIsHandedToTheHostAsADropper) {
  Scan(AntiVirusTestFile());
  EXPECT_THAT(host.output.report, ElementsAre(PATH, "  Infected by EICAR-Test-File virus.",
                                              "  File deleted since virus is a dropper."));
  EXPECT_FALSE(host.scan.scanOpenFailed || host.scan.stillInfected);

  // Now the host refuses to delete the file. It must stay in place with its attributes restored,
  // and it raises the infected count to 2 while the cured count stays at 1.
  host.removesOverwrittenFiles = false;
  Scan(AntiVirusTestFile());
  EXPECT_THAT(LastLines(2), ElementsAre("  Error: Unable to write to the file.", "  Virus not removed."));
  EXPECT_EQ(host.files.At(PATH).attributes, ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN);
  EXPECT_EQ(Counts(), std::pair(2, 1));
}

TEST_F(FileScan, AnUnsoundCureRecordFailsOnlyItsCure) {
  // One byte more than the scan buffer holds. The detection part of the definition is untouched,
  // so the virus is still found and the bad record shows up when the cure is tried.
  definitions.fileViruses.at(1).cure->comDescriptor.readCount = SCAN_BUFFER_SIZE + 1;
  Scan(CurableSpecimen(program));
  EXPECT_THAT(LastLines(2),
              ElementsAre("  Error: Unable to read from virus datafile.", "  Virus not removed."));
  EXPECT_EQ(host.files.Get(PATH), CurableSpecimen(program));
}

TEST_F(FileScan, ACureThatChangesNothingIsOneFailure) {
  // An empty record names nothing to change. The outcome has to be a single failure, not a success
  // and not a series of repeated attempts.
  definitions.fileViruses.at(1).cure = CureRecord{};
  Scan(CurableSpecimen(program));
  EXPECT_THAT(host.output.report, ElementsAre(PATH, FOUND, "  Error: The cure would leave the file as it is.",
                                              "  Virus not removed."));
  EXPECT_EQ(Counts(), std::pair(1, 0));
  EXPECT_TRUE(host.scan.stillInfected && !host.scan.fileCured);
  EXPECT_EQ(host.files.Get(PATH), CurableSpecimen(program));
}

// Cures that change the file every time and never remove the virus end with the file as it was found.
TEST(FileScanAtTheRepeatLimit, PutsTheFileBackAsItWasFound) {
  // Swaps "Append" and "NoCure" in the virus's name, nine bytes into the hit. Both are six bytes
  // long, so the file keeps its size while it turns from one test virus into the other and back,
  // and a virus is found again after each change.
  const CureRoutine takeTurns = [](Cure& cure) {
    const bool isFirst = cure.ByteAt(cure.HitPosition() + 9) == 'A';
    return cure.WriteAt(cure.HitPosition() + 9, AsBytes(isFirst ? "NoCure" : "Append"));
  };
  // Adds one to the last byte, wrapping from 255 to 0. The file differs after every pass while the
  // same virus stays, so comparing a pass with the one before it would not reveal the lack of
  // progress.
  const CureRoutine comeBack = [](Cure& cure) {
    const uint8_t last = cure.ByteAt(cure.End() - 1);
    return cure.WriteAt(cure.End() - 1, Bytes{static_cast<uint8_t>(last + 1)});
  };
  const Bytes infected = CurableSpecimen(SampleProgram(ProgramKind::COM));
  for (const CureRoutine routine : {takeTurns, comeBack}) {
    TestEngine host;
    const CureEntry entries[] = {{2, routine}};
    const CureFamily families[] = {entries};
    host.engine.cureTable = families;
    VirusDefinitions definitions = ShippedDefinitions();
    // Both viruses need routine 2, the number in the entry above, because takeTurns makes the
    // scanner meet them alternately.
    definitions.fileViruses.at(1).cure = definitions.fileViruses.at(2).cure = CureRecord{.comRoutineId = 2};
    host.Load(definitions);
    host.files.Put(PATH, infected);
    ScanFileForViruses(host.engine, PATH);
    EXPECT_THAT(std::vector(host.output.report.end() - 3, host.output.report.end()),
                ElementsAre("  Error:   Multiple infections...", "  Virus not removed.",
                            "  File put back as it was before its cure."));
    EXPECT_TRUE(host.scan.stillInfected && !host.scan.fileCured);
    EXPECT_EQ(std::pair(host.scan.infectedFileCount, host.scan.curedFileCount), std::pair(1U, 0U));
    EXPECT_EQ(host.files.Get(PATH), infected);
  }
}

TEST_F(FileScan, AFileThatCannotBeReadDoesNotPassForClean) {
  host.Load(definitions);
  host.files.FailNth(FileCall::READ, 1);
  Scan(CurableSpecimen(program));
  EXPECT_THAT(host.output.report, ElementsAre(PATH, "  Error: Unable to read the file."));
  // The file did open; the flag is also raised for a failed read, so that callers do not count the
  // file as examined.
  EXPECT_TRUE(host.scan.scanOpenFailed);
}

TEST_F(FileScan, SaysWhenAFileCannotBeOpenedOrThereIsNoMemory) {
  // The scanner is called directly here because Scan would first put a file at PATH, and this test
  // needs it to be absent. That leaves the loading to be done by hand.
  host.Load(definitions);
  host.memory.largestBlock = 100;
  ScanFileForViruses(host.engine, PATH);
  EXPECT_THAT(host.output.messageBoxes, ElementsAre("Unable to allocate memory for scanning"));
  // The missing file is not mentioned yet: the memory is asked for before the path is reported or
  // opened.
  EXPECT_THAT(host.output.report, IsEmpty());

  host.memory.largestBlock = UINT32_MAX;
  ScanFileForViruses(host.engine, PATH);
  EXPECT_THAT(host.output.report, ElementsAre(PATH, "  Error:   Unable to open."));
  EXPECT_TRUE(host.scan.scanOpenFailed);
}

}  // namespace
}  // namespace kavalon
