/*
 * Runs the shipped cure routines on specimens of their viruses and on files made wrong in many
 * ways. Host cures a specimen by its record and compares the outcome with the specimen's fate: the
 * original restored, the file removed, or a refusal that leaves the infected bytes in place.
 * RoutineRun goes below that and calls a single routine on an opened file, so that its effect on
 * the buffer, the length and the header can be seen by itself. Other tests add failing calls and
 * damaged files, where a refusal must leave the file as it was.
 */
#include <gmock/gmock.h>

#include <random>
#include <set>

#include "engine/cures/cure.h"
#include "engine/cures/cure_by_record.h"
#include "engine/cures/cure_table.h"
#include "tests/support/cures/cure_specimens.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/machine/failing_calls.h"

namespace kavalon {
namespace {

constexpr std::string_view PATH = "C:\\GAME.COM";
constexpr std::string_view PROGRAM_OF_THE_SAME_NAME = "C:\\GAME.EXE";
constexpr std::string_view CORRUPTED = "File is corrupted.";
constexpr std::string_view NO_TEXT_OF_ITS_OWN = "Unable to write to the file.";

// One host cures file after file, as in a scan, so that anything left over from the last one shows.
struct Host : TestEngine {
  explicit Host(const HostProfile& hostProfile = DOS_SCANNER_PROFILE) : TestEngine(hostProfile) {
    files.Put(PROGRAM_OF_THE_SAME_NAME, Bytes(100));
  }

  bool Cure(const CureSpecimen& specimen) {
    files.Put(PATH, specimen.infected);
    scan.hitPosition = specimen.hitPosition;
    const bool cured = CureFileByRecord(engine, PATH, specimen.record);
    EXPECT_EQ(files.OpenCount(), 0) << "id " << specimen.id;
    return cured;
  }
  bool Holds(const Bytes& bytes) { return files.HostFileExists(PATH) && files.Get(PATH) == bytes; }

  void ExpectFate(const CureSpecimen& specimen, bool cured) {
    EXPECT_EQ(cured, specimen.fate != SpecimenFate::REFUSED) << "id " << specimen.id;
    if (specimen.fate == SpecimenFate::REMOVED) {
      EXPECT_FALSE(files.HostFileExists(PATH)) << "id " << specimen.id;
    } else {
      EXPECT_TRUE(Holds(cured ? specimen.original : specimen.infected)) << "id " << specimen.id;
    }
  }
  void ExpectRefusal(const CureSpecimen& specimen, std::string_view text) {
    EXPECT_FALSE(Cure(specimen)) << "id " << specimen.id;
    EXPECT_EQ(scan.cureErrorText, text) << "id " << specimen.id;
    EXPECT_TRUE(Holds(specimen.infected)) << "id " << specimen.id;
  }
};

CureSpecimen Changed(uint16_t id, size_t position, const Bytes& bytes) {
  CureSpecimen specimen = CureSpecimenFor(id);
  ByteSpan(specimen.infected).Put(position, bytes);
  return specimen;
}

TEST(CureRoutines, TheTableHasEveryIdOnceAndEachHasASpecimen) {
  // A multiset, so that an id entered twice in the table shows as an extra element. Without 52 to
  // 54 there are 275 ids.
  std::multiset<int> expected;
  for (int id = 1; id <= 278; ++id) {
    if (id < 52 || id > 54) expected.insert(id);
  }
  std::multiset<int> inTable;
  for (const CureFamily family : CureTable()) {
    for (const CureEntry& entry : family) inTable.insert(entry.id);
  }
  // A set here, for an id may have several specimens.
  std::set<int> withSpecimen;
  for (const CureSpecimen& specimen : CureSpecimens()) withSpecimen.insert(specimen.id);
  EXPECT_EQ(inTable, expected);
  EXPECT_THAT(withSpecimen, testing::ElementsAreArray(expected));
}

TEST(CureRoutines, EachGivesBackTheOriginalProgram) {
  Host host;
  for (const HostSize size : {HostSize::SMALL, HostSize::LARGE, HostSize::WHOLE_PAGES}) {
    SCOPED_TRACE(static_cast<int>(size));
    for (const CureSpecimen& specimen : CureSpecimens(size)) host.ExpectFate(specimen, host.Cure(specimen));
  }
}

TEST(CureRoutines, OnlyTheDosScannerHasTheLastTwo) {
  for (const HostProfile& profile : {WINDOWS_SCANNER_PROFILE, MONITOR_PROFILE}) {
    Host host(profile);
    for (CureSpecimen& specimen : CureSpecimens()) {
      if (specimen.id > 276) specimen.fate = SpecimenFate::REFUSED;
      host.ExpectFate(specimen, host.Cure(specimen));
    }
    // One line each for 277 and 278, and none for a lower id.
    EXPECT_EQ(host.output.report, std::vector<std::string>(2, "Cure procedure not available"));
  }
}

TEST(CureRoutines, NoneCutsOrDecodesByAJumpThatIsNotThere) {
  // Three NOPs; a jump by -3, which leads from offset 3 back to the jump itself at 0; and a jump
  // by 0x7000, to offset 28675.
  const Bytes starts[] = {{0x90, 0x90, 0x90}, {0xE9, 0xFD, 0xFF}, {0xE9, 0x00, 0x70}};
  for (const uint16_t id : {88, 138, 145, 150, 152, 153, 154, 162, 164, 268, 269, 271}) {
    CureSpecimen specimen = CureSpecimenFor(id);
    for (const Bytes& start : starts) {
      ByteSpan(specimen.infected).Put(0, start);
      Host().ExpectRefusal(specimen, CORRUPTED);
    }
  }
}

TEST(CureRoutines, AFileThatIsNotAsItsVirusLeavesItIsRefused) {
  Host host;
  host.ExpectRefusal(Changed(226, 0, {0xEB}), NO_TEXT_OF_ITS_OWN);
  host.ExpectRefusal(Changed(228, 0, {0xEB}), NO_TEXT_OF_ITS_OWN);
  host.ExpectRefusal(Changed(206, 1, {0}), CORRUPTED);
  host.ExpectRefusal(Changed(179, 6, {0, 0}), CORRUPTED);
  host.ExpectRefusal(Changed(219, CureSpecimenFor(219).infected.size() - 2756 + 200, {'c'}), CORRUPTED);
  // The size is 66415, whose low 16 bits are 879, so a length kept in 16 bits would pass for that
  // of a far smaller file.
  host.ExpectRefusal({.id = 139, .infected = Noise(65536 + 879, 1), .record = {.comRoutineId = 139}},
                     CORRUPTED);
}

TEST(CureRoutines, AnOffsetFromTheEndIsNeverTakenFromTheStart) {
  CureSpecimen specimen = CureSpecimenFor(219);
  // The filling moves the rest by exactly 65536, so positions behind it keep their low 16 bits,
  // and one cut to 16 bits would still seem to fit.
  specimen.infected.insert(specimen.infected.begin() + 100, 65536, 0);
  for (const SeekOrigin origin : {SeekOrigin::START, SeekOrigin::CURRENT}) {
    specimen.record.comDescriptor.seekOrigin = origin;
    Host host;
    EXPECT_FALSE(host.Cure(specimen));
    EXPECT_TRUE(host.Holds(specimen.infected));
  }
}

TEST(CureRoutines, ADisplacedStartMayBeLongerThanTheBufferOrAllOfTheFile) {
  Host host;
  CureSpecimen moved = CureSpecimenFor(132);
  moved.original = Noise(30000, 1);
  moved.infected = Noise(2219, 2);
  // The word at 3 states 2219, the length of the part that stands in front of the 30000 bytes of
  // the original.
  ByteSpan(moved.infected).SetU16(3, 2219);
  Append(moved.infected, moved.original);
  host.ExpectFate(moved, host.Cure(moved));

  // No original is given, so it is empty, and a cure has to leave a file of no bytes.
  const CureSpecimen whole = {.id = 173, .infected = Noise(96, 3), .record = {.comRoutineId = 173}};
  host.ExpectFate(whole, host.Cure(whole));
}

TEST(CureRoutines, AFileIsRemovedOnlyWhenItIsSurelyTheVirusAndTheHostAgrees) {
  Host host;
  CureSpecimen companion = CureSpecimenFor(221);
  host.removesOverwrittenFiles = false;
  host.ExpectRefusal(companion, NO_TEXT_OF_ITS_OWN);
  host.ExpectRefusal(CureSpecimenFor(86), NO_TEXT_OF_ITS_OWN);

  host.removesOverwrittenFiles = true;
  // One byte more is enough for a refusal. It is taken off again before the program of the same
  // name goes, so that each refusal has a single cause.
  companion.infected.push_back(0);
  host.ExpectRefusal(companion, CORRUPTED);
  companion.infected.pop_back();
  host.files.Remove(PROGRAM_OF_THE_SAME_NAME);
  host.ExpectRefusal(companion, CORRUPTED);
}

TEST(CureRoutines, AnyFailedReadWriteOrCutFailsTheCureAndLeavesTheFileAsItWas) {
  Host host;
  for (const CureSpecimen& specimen : CureSpecimens()) {
    ForEachFailingCall({FileCall::READ, FileCall::WRITE, FileCall::TRUNCATE}, [&](FileCall call, int n) {
      // Once a cure runs through without the failure, n is past its last call of this kind. The
      // specimen's usual fate is then checked, and false ends the count.
      host.files.FailNth(call, n);
      const bool cured = host.Cure(specimen);
      if (!host.files.HasFailed()) {
        host.ExpectFate(specimen, cured);
        return false;
      }
      EXPECT_TRUE(!cured && host.Holds(specimen.infected)) << "id " << specimen.id;
      return true;
    });
  }
}

// One routine by itself, on the file as it was found, with the length that earlier steps left.
struct RoutineRun : TestEngine {
  static constexpr uint8_t UNTOUCHED = 0xA5;

  RoutineRun(uint16_t id, const Bytes& file, int64_t length) : cure(engine, PATH, {}) {
    files.Put(PATH, file);
    EXPECT_TRUE(cure.OpenFileForCure(std::nullopt)) << "id " << id;
    // A known filling shows which bytes the routine stores, or that it stores none.
    cure.Buffer().Fill(UNTOUCHED);
    // Sets the length that the cure works with, while the file stays as it was put: a file of
    // 30000 bytes can have a reached length of 139.
    EXPECT_TRUE(cure.SetLength(length));
    result = FindCureRoutine(CureTable(), id)(cure);
  }
  Bytes Stored(size_t count) { return cure.Buffer().Sub(0, count).ToBytes(); }
  std::string_view Failure() {
    cure.FinishCure(false);
    return scan.cureErrorText;
  }

  Cure cure;
  bool result = false;
};

// What the virus appends to its host, and what it takes a file to be long enough for.
struct Trailer {
  uint16_t id;
  std::string_view text;
  int64_t longestWithout;  // a file of this length is never looked at
  int textDistance;
  int length;
  // Where the first bytes of the host are kept, counted from the end of the file; startCount of
  // them must reach the buffer.
  int startDistance;
  size_t startCount = 3;
  bool countsAsVirus = false;  // the record's virus length grows, not the file's cut
};

TEST(CureRoutines, ATrailerIsLookedForOnlyInAFileLongerThanItsTest) {
  constexpr std::string_view DOWNLOADED = "This file was down";
  constexpr Trailer TRAILERS[] = {
      {67, "ARRESTED DEVELOPME", 473, 221, 473, 649},
      {68, DOWNLOADED, 138, 128, 128, 529},
      {69, "Beware the Beast-N", 41, 65, 41, 445},
      {71, DOWNLOADED, 128, 128, 128, 1525},
      {72, "Interceptor - (c) ", 473, 670, 473, 600},
      {73, DOWNLOADED, 128, 128, 128, 261},
      {74, "ARRESTED DEVELOPME", 471, 221, 471, 604},
      {70, "CPU test:\a  all ri", 29, 27, 29, 162},
      {70, DOWNLOADED, 138, 128, 128, 256, 6},
      {59, "! WARNING !! THIS IS A VIRUS !! ", 471, 471, 474, 0, 0},
      {267, DOWNLOADED, 601, 601, 601, 23722, 3, true},
      {270, "Violator Strain B4", 128, 4759, 128, 256, 3, true},
  };
  // Longer than any distance, so that only the length that the cure has reached decides.
  Bytes file = Noise(30000, 5);
  // With id 68, length 138 leaves the text unlooked for and the buffer untouched; at 139 the
  // trailer's 128 bytes are cut and 11 remain. Id 59 at 472 would have to lose 474 bytes, so it
  // fails.
  for (const Trailer& trailer : TRAILERS) {
    SCOPED_TRACE(trailer.id);
    ByteSpan(file).Put(file.size() - trailer.textDistance, AsBytes(trailer.text));

    RoutineRun tooShort(trailer.id, file, trailer.longestWithout);
    EXPECT_TRUE(tooShort.result);
    EXPECT_EQ(tooShort.cure.Length(), trailer.longestWithout);
    EXPECT_EQ(tooShort.cure.comDescriptor.virusLength, 0);
    EXPECT_EQ(tooShort.Stored(6), Bytes(6, RoutineRun::UNTOUCHED));

    const int64_t length = trailer.longestWithout + 1;
    RoutineRun longEnough(trailer.id, file, length);
    const Bytes start = ByteView(file).Sub(file.size() - trailer.startDistance, trailer.startCount).ToBytes();
    EXPECT_EQ(longEnough.Stored(trailer.startCount), start);
    if (trailer.countsAsVirus) {
      EXPECT_TRUE(longEnough.result);
      EXPECT_EQ(longEnough.cure.comDescriptor.virusLength, trailer.length);
    } else if (trailer.length > length) {
      // What remains would be less than nothing.
      EXPECT_FALSE(longEnough.result);
      EXPECT_EQ(longEnough.Failure(), CORRUPTED);
    } else {
      EXPECT_TRUE(longEnough.result);
      EXPECT_EQ(longEnough.cure.Length(), length - trailer.length);
    }
    // Spoils the first letter of this text, so that a later run cannot find it and act on the
    // wrong trailer.
    ++file[file.size() - trailer.textDistance];
  }
}

TEST(CureRoutines, TheSignatureIsMadeThatOfAnExeFile) {
  Bytes file = SampleProgram(ProgramKind::EXE, 3000);
  // ZM marks an EXE file as MZ does, with the letters swapped. Apart from the signature, the
  // header must come through unchanged.
  ByteSpan(file).Put(0, AsBytes("ZM"));
  for (const uint16_t id : {9, 131, 157, 55}) {
    RoutineRun run(id, file, file.size());
    EXPECT_TRUE(run.result) << "id " << id;
    ExeHeader expected = ExeHeader::Parse(file);
    expected.signature = EXE_SIGNATURE;
    EXPECT_EQ(run.cure.cureHeader, expected) << "id " << id;
  }
}

// The specimen cut off at either end, and files of noise, of zeros and of FFh, as COM and as EXE files.
std::vector<Bytes> DamagedFiles(const CureSpecimen& specimen, std::mt19937& random) {
  const ByteView whole = specimen.infected;
  std::vector<Bytes> files = {whole.Sub(0, whole.size() - 1).ToBytes(), whole.Sub(1).ToBytes()};
  // An EXE header takes 28 bytes, so 27 is just too short for one and 28 leaves nothing behind it.
  for (const size_t length : {size_t{27}, size_t{28}, 29 + random() % 700, random() % whole.size()}) {
    files.push_back(whole.Sub(0, length).ToBytes());
  }
  // Three fillings with three starts give nine files: as filled, with the opcode of a near jump,
  // and with the EXE signature.
  for (const Bytes& filled : {Noise(28 + random() % 9000, random()), Bytes(7000), Bytes(7000, 0xFF)}) {
    for (const char* start : {"", "\xE9", "MZ"}) ByteSpan(files.emplace_back(filled)).Put(0, AsBytes(start));
  }
  return files;
}

// A data file may name any id anywhere.
std::vector<CureRecord> EveryRole(const CureSpecimen& specimen) {
  const uint16_t id = specimen.id;
  // In turn: the specimen's own record; the id as the whole cure for either file type; as the
  // extra step of an EXE restore or the first of a COM restore; and as the last step of a COM
  // restore.
  return {specimen.record,
          {.exeRoutineId = id, .comRoutineId = id},
          {.exeDescriptor = {8, 6, 4, 2, 10, id}, .comDescriptor = {id, -20, 3, SeekOrigin::END, 3, 10, 0}},
          {.comDescriptor = {0, -20, 3, SeekOrigin::END, 3, 10, id}}};
}

TEST(CureRoutines, InAnyRoleOnAnyFileNoneGrowsItOrChangesItWithoutSuccess) {
  Host host;
  std::mt19937 random(1);
  for (const CureSpecimen& specimen : CureSpecimens()) {
    for (const Bytes& file : DamagedFiles(specimen, random)) {
      for (const CureRecord& record : EveryRole(specimen)) {
        // About half of the hits are the specimen's own. The others run from -100 to about twice
        // the file size, and a negative one wraps: -100 becomes 4294967196, far past the end.
        const uint32_t hit =
            random() % 2 == 0 ? specimen.hitPosition : random() % (2 * file.size() + 1) - 100;
        if (!host.Cure({.id = specimen.id, .infected = file, .record = record, .hitPosition = hit})) {
          ASSERT_TRUE(host.Holds(file)) << "id " << specimen.id;
        } else if (specimen.fate != SpecimenFate::REMOVED) {
          ASSERT_LE(host.files.Get(PATH).size(), file.size()) << "id " << specimen.id;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kavalon
