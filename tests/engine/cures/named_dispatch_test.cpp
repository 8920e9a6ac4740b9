/*
 * Exercises the dispatch of named cures with tiny made-up cures. Marked wraps a program in layers
 * of two bytes, RemoveMark peels one layer, and Host puts the wrapped file into an in-memory
 * store, gives the engine a cure table and runs it. The tests compare the outcome, the bytes left
 * in the store and the report. A test that wants other rows must replace the table before the run.
 */
#include <gmock/gmock.h>

#include "engine/cures/named_cure.h"
#include "engine/cures/run_named_cures.h"
#include "engine/scan/file_scan.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/machine/failing_calls.h"

namespace kavalon {
namespace {

using testing::ElementsAre;

const std::string REMOVED = "  Virus removed successfully.";

// The file's first byte is kept behind its end, followed by the mark.
Bytes Marked(Bytes host, char mark) {
  // Append comes first because host[0] is overwritten next. Marked({5, 6}, 'A') gives {0, 6, 5,
  // 'A'}.
  Append(host, Bytes{host[0], uint8_t(mark)});
  host[0] = 0;
  return host;
}

template <char Mark>
NamedCureResult RemoveMark(NamedCure& cure) {
  // The mark is the last byte and the kept first byte stands before it, so that byte must be read
  // before the cut drops both.
  if (!cure.Confirm(Bytes{Mark}, cure.BytesAt<1>(cure.End() - 1))) return NAMED_CURE_NOT_THIS;
  cure.WriteLeadingBytes(cure.BytesAt<1>(cure.End() - 2));
  cure.TruncateFileBy(2);
  return NAMED_CURE_CURED;
}

// Changes all that it can, and then finds nothing.
NamedCureResult Meddle(NamedCure& cure) {
  // As the first of ROWS, this would leave the later rows a blank header and a file of one byte if
  // its changes were kept. The read at -1 lies outside the file. No test expects "Meddler" among
  // the names asked, so Confirm has to refuse after such a read, and the cure claimed then must
  // not count.
  cure.exeHeader = {};
  cure.TruncateFileTo(1);
  cure.ByteAt(-1);
  return cure.Confirm() ? NAMED_CURE_FAILED : NAMED_CURE_CURED;
}

constexpr NamedCureEntry ROWS[] = {{"Meddler", Meddle},
                                   {"A", RemoveMark<'A'>},
                                   {"B", RemoveMark<'B'>, NamedCureHosts::SCANNERS},
                                   {"C", RemoveMark<'C'>, NamedCureHosts::DOS_SCANNER}};
const Bytes PROGRAM = SampleProgram(ProgramKind::COM, 9000);

struct Host : TestEngine {
  Host(ByteView file, const HostProfile& hostProfile = DOS_SCANNER_PROFILE) : TestEngine(hostProfile) {
    engine.namedCureTable = ROWS;
    files.Put("f", file).attributes = ATTRIBUTE_HIDDEN;
  }
  NamedCureOutcome Run() {
    const NamedCureOutcome outcome = RunNamedCures(engine, "f");
    // Checked on each run, so paths that end early by failure or refusal must close the file too.
    EXPECT_EQ(files.OpenCount(), 0);
    return outcome;
  }
  NamedCureOutcome RunOnly(NamedCureRoutine routine) {
    const NamedCureEntry rows[] = {{"X", routine}};
    engine.namedCureTable = rows;
    return Run();
  }
};

TEST(NamedDispatch, TheDosScannerPeelsEveryLayerAndKeepsAttributesAndTime) {
  // From the outside in, the layers are A, C and A around a specimen that the loaded definitions
  // know, hence the order of the four names.
  Host host(Marked(Marked(Marked(CurableSpecimen(PROGRAM), 'A'), 'C'), 'A'));
  host.Load(ShippedDefinitions());
  ScanFileForViruses(host.engine, "f");
  EXPECT_THAT(host.asked, ElementsAre("A", "C", "A", "Test.Append"));
  EXPECT_EQ(std::count(host.output.report.begin(), host.output.report.end(), REMOVED), 4);
  EXPECT_TRUE(host.files.Get("f") == PROGRAM);
  EXPECT_EQ(host.files.At("f").attributes, ATTRIBUTE_HIDDEN);
  EXPECT_EQ(host.files.At("f").time, MemoryFiles::File().time);
  EXPECT_EQ(host.scan.scanFileName, "F");
  EXPECT_TRUE(host.scan.fileCured && host.scan.infectedFileCount == 1 && host.scan.curedFileCount == 1);
}

TEST(NamedDispatch, TheOtherHostsMakeOneCureWithTheirOwnRows) {
  for (const auto& [profile, marks] : {std::pair(WINDOWS_SCANNER_PROFILE, "AB"), {MONITOR_PROFILE, "A"}}) {
    for (const char mark : {'A', 'B', 'C'}) {
      const bool known = std::string_view(marks).find(mark) != std::string_view::npos;
      // The inner B shows that one cure is made: the file starts 4 bytes longer than PROGRAM and
      // ends 2 longer, even where the host knows B.
      Host host(Marked(Marked(PROGRAM, 'B'), mark), profile);
      EXPECT_EQ(host.Run().result, known ? NAMED_CURE_CURED : NAMED_CURE_NOT_THIS) << mark;
      EXPECT_EQ(host.files.Get("f").size(), PROGRAM.size() + (known ? 2 : 4));
      EXPECT_EQ(host.scan.currentVirusName, known ? std::string(1, mark) : "");
    }
  }
}

TEST(NamedDispatch, ADeclinedVirusIsFoundAndLeftAlone) {
  Host host(Marked(Marked(PROGRAM, 'B'), 'A'));
  host.answers = {true, false, false};
  EXPECT_EQ(host.Run().result, NAMED_CURE_FOUND);
  EXPECT_TRUE(host.files.Get("f") == Marked(PROGRAM, 'B'));
  EXPECT_TRUE(RunNamedCures(host.engine, "missing").openFailed);
}

TEST(NamedDispatch, NeverReportsACureOverAFailure) {
  const Bytes infected = Marked(PROGRAM, 'A');
  ForEachFailingCall(
      {FileCall::OPEN, FileCall::READ, FileCall::WRITE, FileCall::TRUNCATE}, [&](FileCall call, int n) {
        Host host(infected, WINDOWS_SCANNER_PROFILE);
        host.files.FailNth(call, n);
        const bool cured = host.Run().result == NAMED_CURE_CURED;
        // A claimed cure must have given back the whole program. Otherwise the content may be
        // partly written, so only the length is compared.
        EXPECT_TRUE(cured ? host.files.Get("f") == PROGRAM : host.files.Get("f").size() == infected.size());
        EXPECT_EQ(host.files.At("f").attributes, ATTRIBUTE_HIDDEN);
        return host.files.HasFailed();
      });
}

TEST(NamedDispatch, AClaimWithoutASoundChangeIsAFailure) {
  // The comma operator drops the results of the calls, so each routine claims a cure whatever
  // happened. This first one writes back the three bytes already there.
  const NamedCureRoutine routines[] = {
      [](NamedCure& cure) {
        return cure.Confirm(), cure.WriteLeadingBytes(cure.BytesAt<3>(0)), NAMED_CURE_CURED;
      },
      [](NamedCure& cure) {
        // Takes off all 9000 bytes that PROGRAM is made with.
        return cure.Confirm(), cure.WriteAt(0, Bytes(3)), cure.TruncateFileBy(9000), NAMED_CURE_CURED;
      },
      [](NamedCure& cure) {
        // Cuts to the length the file already has, so nothing is removed.
        return cure.Confirm(), cure.WriteAt(0, Bytes(3)), cure.TruncateFileTo(9000), NAMED_CURE_CURED;
      },
      [](NamedCure& cure) {
        // The cut is sound here, but the read lies past the end.
        return cure.Confirm(), cure.TruncateFileBy(1), cure.ByteAt(9000), NAMED_CURE_CURED;
      },
  };
  for (const NamedCureRoutine routine : routines) {
    Host host(PROGRAM);
    EXPECT_EQ(host.RunOnly(routine).result, NAMED_CURE_FAILED);
    EXPECT_THAT(host.output.report, ElementsAre("F", "  Infected by X virus.", "Error while vaccinating.",
                                                "  Virus not removed."));
    EXPECT_TRUE(host.files.Get("f") == PROGRAM);
  }
}

TEST(NamedDispatch, ThePassesAreBounded) {
  Host host(PROGRAM);
  // Each pass really changes byte 9, and two passes restore it, so the content alone would never
  // end the repetition. The dispatcher needs a limit of its own.
  const auto flip = [](NamedCure& cure) {
    return cure.Confirm(), cure.WriteAt(9, Bytes{uint8_t(~cure.ByteAt(9))}), NAMED_CURE_CURED;
  };
  EXPECT_EQ(host.RunOnly(flip).result, NAMED_CURE_FAILED);
}

// Another program changes the file once it is found, before its cure.
NamedCureResult ChangedByAnother(NamedCure& cure) {
  if (cure.ByteAt(cure.End() - 1) != 'B') return NAMED_CURE_NOT_THIS;
  // Goes around the engine to the store itself, and before Confirm, which has to notice the
  // difference.
  Append(dynamic_cast<MemoryFiles&>(cure.engine.files).At("f").bytes, Bytes{0});
  return cure.Confirm() ? NAMED_CURE_CURED : NAMED_CURE_FAILED;
}

// The cure made before, in the same pass, still counts.
TEST(NamedDispatch, ACureBeforeAFileFoundChangedSinceItsScanCounts) {
  Host host(Marked(Marked(PROGRAM, 'B'), 'A'));
  const NamedCureEntry rows[] = {{"A", RemoveMark<'A'>}, {"B", ChangedByAnother}};
  host.engine.namedCureTable = rows;
  EXPECT_EQ(host.Run().result, NAMED_CURE_CURED);
  EXPECT_THAT(host.output.report, ElementsAre("F", testing::_, REMOVED, testing::_,
                                              "  The file has changed since it was scanned."));
}

TEST(NamedDispatch, TellsMacroWorkOnlyWhenItWasDone) {
  Host removed(Marked(PROGRAM, 'A'));
  // The flag is set before the removal, and so in the failing run too: the message must depend on
  // the result as well.
  const auto suspicious = [](NamedCure& cure) {
    return cure.engine.macro.macroScanState = true, RemoveMark<'A'>(cure);
  };
  removed.RunOnly(suspicious);
  EXPECT_EQ(removed.output.report.back(), "  Suspicious macro(s) removed!");

  Host failed(Marked(PROGRAM, 'A'));
  failed.files.FailNth(FileCall::WRITE, 1);
  failed.RunOnly(suspicious);
  EXPECT_EQ(failed.output.report.back(), "  Virus not removed.");

  // With a second mark, a further pass would add lines to the three expected, so this also shows
  // that a conversion ends the work.
  Host converted(Marked(Marked(PROGRAM, 'A'), 'A'));
  const NamedCureOutcome outcome = converted.RunOnly(
      [](NamedCure& cure) { return cure.engine.macro.templateConverted = true, RemoveMark<'A'>(cure); });
  EXPECT_TRUE(outcome.converted && outcome.result == NAMED_CURE_NOT_THIS);
  EXPECT_THAT(converted.output.report, ElementsAre("F", testing::_, "  Converted to Document."));
}

}  // namespace
}  // namespace kavalon
