/*
 * Runs the macro check over compound files built in memory and compares the whole file afterwards
 * with the one expected. A test builds a stream with TemplateStream, wraps it in a file and scans
 * it on a WordHost. The expected file mostly comes from the same stream by way of Without, Emptied
 * and AsDocument, which change just the bytes a removal may change. Outcome, questions and report
 * lines are checked beside the bytes.
 */
#include "engine/scan/file_scan.h"
#include "tests/engine/word/word_host.h"
#include "tests/support/machine/failing_calls.h"

namespace kavalon {
namespace {

using testing::Contains;
using testing::ElementsAre;

constexpr std::string_view DOT = "C:\\Normal.dot";
constexpr std::string_view DOC = "C:\\LETTER.DOC";
const SampleMacro PAYLOAD = {"testPAYLOAD", "REM Harmless, but for its name."};

Bytes FileOf(const Bytes& stream) { return CompoundFileOf({{"WordDocument", stream}}); }

TEST(MacroCheck, RemovesTheVirusAndKeepsTheUsersMacros) {
  const SampleMacro blank = {" x", "REM Its name begins with a blank."};
  const SampleMacro masked = {"?????????", "REM As many marks as TestMacro has letters."};
  // Has the text of the virus's first macro under another name, so the virus is told by the text
  // while removal by name misses this macro.
  const SampleMacro renamed = {"Other", SpecimenMacros()[0].text};
  // Keeps the virus's name but is one character longer; the next keeps name and length but differs
  // at index 19. Neither may count as the virus.
  SampleMacro longer = SpecimenMacros()[0];
  longer.text += " ";
  SampleMacro unlike = SpecimenMacros()[0];
  unlike.text[19] = '!';

  const Bytes alone = TemplateStream(SpecimenMacros());
  // Of these only OWN_MACRO may stay; blank and masked go with the virus's macros. As one macro is
  // left, the table stays in use and the file under DOC is not turned into a document.
  const Bytes mixed = TemplateStream(SpecimenAnd({blank, OWN_MACRO, masked}));
  const Bytes hidden = TemplateStream({renamed, OWN_MACRO});
  // Only the macro still found by name is wiped. The renamed one is not, so the whole table is
  // emptied, which puts OWN_MACRO out of use too.
  const Bytes halfHidden = TemplateStream({renamed, SpecimenMacros()[1], OWN_MACRO});
  const Bytes innocent = TemplateStream({longer, unlike});
  const struct {
    const char* what;
    std::string_view path;
    Bytes before, after;
  } cases[] = {
      {"a template stays one", DOT, alone, Emptied(Without(SpecimenMacros(), alone))},
      {"a document is one again", DOC, alone, AsDocument(Emptied(Without(SpecimenMacros(), alone)))},
      {"other macros keep the table", DOC, mixed, Without(SpecimenAnd({blank, masked}), mixed)},
      {"no name is known", DOC, hidden, AsDocument(Emptied(hidden))},
      {"the telling macro is renamed", DOT, halfHidden, Emptied(Without({SpecimenMacros()[1]}, halfHidden))},
      {"a document is not examined", DOC, AsDocument(alone), AsDocument(alone)},
      {"an emptied table", DOT, Emptied(alone), Emptied(alone)},
      {"near misses", DOT, innocent, innocent},
  };
  for (const HostProfile& profile : {DOS_SCANNER_PROFILE, WINDOWS_SCANNER_PROFILE, MONITOR_PROFILE}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      WordHost host(profile);
      EXPECT_TRUE(host.Scan(FileOf(c.before), c.path) == FileOf(c.after));
      const bool infected = c.before != c.after;
      EXPECT_EQ(host.outcome.result, infected ? NAMED_CURE_CURED : NAMED_CURE_NOT_THIS);
      // The bool serves as the count: a row that changes the file expects one question, for
      // Test.Macro, and the others expect an empty list.
      EXPECT_EQ(host.asked, std::vector<std::string>(infected, "Test.Macro"));
    }
  }
}

// A name table that lists no macro still empties the table; without one the virus cannot be told by name.
TEST(MacroCheck, EmptiesTheTableWhenTheNameTableListsNoMacro) {
  Bytes emptyNames = TemplateStream(SpecimenMacros());
  // The number at byte 280 is where the table starts. From there come 1 leading byte, 3 bytes of
  // record head and 24 bytes for each macro, so two macros would put the name table 52 bytes in.
  const size_t names = ByteView(emptyNames).U32(280) + 1 + 3 + 24 * SpecimenMacros().size();
  ASSERT_EQ(emptyNames[names], 17);
  // Copied before the count is zeroed. Here the end mark replaces the name table itself, while
  // emptyNames keeps that table with a count of 0 and ends right behind it.
  Bytes noNames = emptyNames;
  noNames[names] = 0x40;
  ByteSpan(emptyNames).SetU16(names + 1, 0);
  emptyNames[names + 3] = 0x40;

  WordHost host;
  EXPECT_TRUE(host.Scan(FileOf(emptyNames), DOT) == FileOf(Emptied(emptyNames)));
  EXPECT_EQ(host.outcome.result, NAMED_CURE_CURED);
  EXPECT_TRUE(host.Scan(FileOf(noNames), DOT) == FileOf(noNames));
  EXPECT_EQ(host.outcome.result, NAMED_CURE_FAILED);
}

TEST(MacroCheck, TakesNamesFromTheTextsWhereTheRecordSaysSo) {
  const auto macro = [](const char* name, std::string start, const std::string& nameInText) {
    // Puts the name at index 31: "REM Second" has 10 characters and gets 21 dots. With 16 more
    // characters, the first text reaches the 47 that the record asks for.
    start.resize(31, '.');
    return SampleMacro{name, start + nameInText};
  };
  const SampleMacro first = macro("A", "REM KVL:Test.Inside.", "InsideMacro1....");
  const SampleMacro second = macro("B", "REM Second", "InsideMacrXY");
  // The middle macro bears the record's name in the name table but another in its text, so going
  // by the table would remove the wrong one. The name inside second shares only ten letters with
  // InsideMacro and must go all the same.
  const Bytes stream = TemplateStream({first, macro("InsideMacro", "REM Own", "Letterhead.."), second});
  WordHost host(DOS_SCANNER_PROFILE,
                "[Macro virus]\nName = Test.Inside\nNames from = text\nText length = 47\n"
                "Text = \"REM KVL:Test.Inside.\"\nMacro = InsideMacro\n");
  EXPECT_TRUE(host.Scan(FileOf(stream)) == FileOf(Without({first, second}, stream)));
  EXPECT_THAT(host.asked, ElementsAre("Test.Inside"));
}

TEST(MacroCheck, StepsOverEveryOtherKindOfRecord) {
  // Filled with the byte that ends a table, so that a wrong step is the last.
  Bytes records;
  const auto add = [&](const Bytes& bytes, size_t filler) {
    Append(records, bytes);
    records.resize(records.size() + filler, 0x40);
  };
  // A kind, a 16-bit count and that many entries of a fixed size: here 3 entries of 4 bytes.
  add({2, 3, 0}, 3 * 4);
  add({3, 2, 0}, 2 * 14);
  add({5, 2, 0}, 2 * 12);
  add({16, 7, 0}, 7);
  add({18}, 2);
  // The 14 in this head returns in the fillers 14 + 11 and 6 + 14 below, so they must change
  // together.
  add({6, 5, 0, 14, 0, 0x40, 0x40, 2, 0}, 0);
  add({0xFF, 0xFF}, 3), add({2, 0}, 14 + 11), add({63}, 2);  // two buttons, the first with a text
  add({1, 0}, 3), add({1, 0}, 6 + 14);                       // one with a prefix and a text
  add({4}, 4), add({2}, 2);
  const Bytes stream = TemplateStream(SpecimenAnd({OWN_MACRO}), 0, records);
  EXPECT_TRUE(WordHost().Scan(FileOf(stream)) == FileOf(Without(SpecimenMacros(), stream)));
}

TEST(MacroCheck, LeavesTheFileWhenDeclinedOrSwitchedOff) {
  for (const HostProfile& profile : {DOS_SCANNER_PROFILE, WINDOWS_SCANNER_PROFILE, MONITOR_PROFILE}) {
    WordHost host(profile);
    host.answers = {false};
    EXPECT_TRUE(host.Scan(MacroSpecimen()) == MacroSpecimen());
    EXPECT_EQ(host.outcome.result, NAMED_CURE_FOUND);
    EXPECT_EQ(host.scan.currentVirusName, MACRO_SPECIMEN_NAME);
    host.settings.noMacroCheck = true;
    EXPECT_TRUE(host.Scan(MacroSpecimen()) == MacroSpecimen());
    EXPECT_EQ(host.outcome.result, NAMED_CURE_NOT_THIS);
  }
}

TEST(MacroCheck, DoesNotTouchAFileThatWasSavedWhileTheQuestionWaited) {
  struct SavingHost : WordHost {
    Bytes saved = FileOf(TemplateStream({OWN_MACRO}, 6000));
    // Swaps the file's bytes between the finding and the cure and then agrees, so what the scan
    // learned about the file no longer applies.
    bool ConfirmNamedCure(std::string_view /*virusName*/) override {
      files.At(DOT).bytes = saved;
      return true;
    }
  } host;
  // With equal lengths the change shows only in the content, not in the size.
  ASSERT_EQ(host.saved.size(), MacroSpecimen().size());
  EXPECT_TRUE(host.Scan(MacroSpecimen(), DOT) == host.saved);
  EXPECT_EQ(host.outcome.result, NAMED_CURE_FAILED);
}

TEST(MacroCheck, NoFailedReadOrWritePassesForACureOrForACleanFile) {
  const Bytes stream = TemplateStream(SpecimenAnd({OWN_MACRO}), 40000);
  const Bytes infected = CompoundFileOf({{"WordDocument", stream}}, 3);
  const Bytes clean = CompoundFileOf({{"WordDocument", Without(SpecimenMacros(), stream)}}, 3);
  // Each run has a new host and makes the nth call of one kind fail. The lambda returns whether
  // that failure was reached; if not, the scan ran undisturbed and must have cured the file.
  ForEachFailingCall({FileCall::OPEN, FileCall::READ, FileCall::WRITE, FileCall::CLOSE},
                     [&](FileCall call, int n) {
                       WordHost host;
                       host.files.Put(DOT, infected);
                       host.files.FailNth(call, n);
                       ScanFileForViruses(host.engine, DOT);
                       const Bytes& after = host.files.Get(DOT);
                       if (after != clean) {
                         EXPECT_THAT(host.output.report, Contains(testing::HasSubstr("Error")));
                         EXPECT_FALSE(host.scan.fileCured);
                         // After a failed open, read or close the file must be either cured or as
                         // before; only a failed write may leave it half changed.
                         EXPECT_TRUE(call == FileCall::WRITE || after == infected);
                       }
                       if (!host.files.HasFailed()) {
                         EXPECT_TRUE(after == clean && host.scan.fileCured);
                       }
                       return host.files.HasFailed();
                     });
}

TEST(SuspiciousMacros, AreToldAndRemovedAsTheSettingsSay) {
  const std::string found = "  Suspicious macro(s) found !";
  const std::string name = "  testPAYLOAD";
  const std::string removed = "  Suspicious macro(s) removed!";
  const Bytes stream = TemplateStream({OWN_MACRO, PAYLOAD});
  const struct {
    bool check, display, cure, answer;
    std::vector<std::string> lines;
  } cases[] = {
      {false, true, true, true, {}},
      {true, false, false, true, {found}},
      {true, true, true, false, {found, name}},
      {true, true, true, true, {found, name, removed}},
  };
  for (const auto& c : cases) {
    WordHost host;
    host.settings = {.cureViruses = c.answer,
                     .suspiciousMacroCheck = c.check,
                     .displaySuspiciousMacros = c.display,
                     .suspiciousMacroCure = c.cure};
    const Bytes after = host.Scan(FileOf(stream), DOC);
    // The path, and this host's own line before its question.
    std::erase_if(host.output.report,
                  [](const std::string& line) { return line == DOC || line.ends_with("virus."); });
    EXPECT_EQ(host.output.report, c.lines);
    // A question is due only when both the check and its cure are on; the bool counts as 0 or 1.
    EXPECT_EQ(host.asked.size(), c.check && c.cure);
    EXPECT_TRUE(after == FileOf(c.check && c.cure && c.answer ? Without({PAYLOAD}, stream) : stream));
  }
}

TEST(SuspiciousMacros, AreReachedBehindTheMacrosOfARemovedVirus) {
  const Bytes stream = TemplateStream(SpecimenAnd({PAYLOAD}));
  WordHost host;
  host.settings.suspiciousMacroCheck = host.settings.suspiciousMacroCure = true;
  EXPECT_TRUE(host.Scan(FileOf(stream), DOC) ==
              FileOf(AsDocument(Emptied(Without(SpecimenAnd({PAYLOAD}), stream)))));
  EXPECT_THAT(host.asked, ElementsAre("Test.Macro", "Suspicious Macros"));
}

TEST(SuspiciousMacros, ANameWithoutAMacroIsNotReportedAsRemoved) {
  Bytes stream = TemplateStream({PAYLOAD, OWN_MACRO});
  // Past the leading byte and the 3-byte record head lies PAYLOAD's entry. The 9 goes 2 bytes into
  // it, although the stream has only two macros. The user is still asked, but nothing is wiped.
  ByteSpan(stream).SetU16(ByteView(stream).U32(280) + 4 + 2, 9);
  WordHost host;
  host.settings.suspiciousMacroCheck = host.settings.suspiciousMacroCure = true;
  EXPECT_TRUE(host.Scan(FileOf(stream)) == FileOf(stream));
  EXPECT_EQ(host.asked.size(), 1);
  EXPECT_EQ(host.output.report.back(), "  Virus not removed.");
}

TEST(FixDocuments, ConvertsOnceATemplateThatIsNotNamedAsOne) {
  const Bytes stream = TemplateStream({OWN_MACRO});
  // Serves as an input too: scanning it again must change nothing and ask nothing.
  const Bytes converted = AsDocument(Emptied(stream));
  // In a document, the table's place holds something else, which may begin as a table in use does.
  const Bytes document = AsDocument(stream);
  const struct {
    std::string_view path;
    Bytes before;
    bool answer;
    Bytes after;
    bool asked;
  } cases[] = {{DOC, stream, true, converted, true},
               {DOC, document, true, document, false},
               {DOC, converted, true, converted, false},
               {DOC, stream, false, stream, true},
               {DOT, stream, true, stream, false}};
  for (const auto& c : cases) {
    WordHost host;
    host.settings = {.cureViruses = c.answer, .fixDocuments = true};
    EXPECT_TRUE(host.Scan(FileOf(c.before), c.path) == FileOf(c.after));
    EXPECT_TRUE(host.macro.isDocument);
    EXPECT_EQ(host.outcome.converted, c.before != c.after);
    EXPECT_EQ(host.asked.size(), c.asked);
    EXPECT_THAT(host.output.report, Contains("  Converted to Document.").Times(c.before != c.after));
  }
}

}  // namespace
}  // namespace kavalon
