/*
 * Tests the framework that applies a cure record to a file: generic restores, routines called by
 * id, and the searches and byte operations that cures use. Small routines stand beside one family
 * of the shipped table, and some misbehave on purpose, so that the framework has to refuse and
 * leave the file alone. Host holds one file in memory, cures it through CureFileByRecord and
 * checks that no handle stays open; a test can set a failing call or a memory limit first and
 * compare the file and the error text afterwards.
 */
#include <gmock/gmock.h>

#include "engine/cures/byte_operation.h"
#include "engine/cures/byte_search.h"
#include "engine/cures/cure.h"
#include "engine/cures/cure_by_record.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/machine/failing_calls.h"

namespace kavalon {
namespace {

using testing::ElementsAre;

// 4 reads one byte past the end, 5 writes one byte past it, and 6 lengthens the file. 7 cuts at a
// text, or to 0 when the text is absent. 8 and 9 serve as first and last step of a COM restore,
// and 10 alters the values that an EXE restore works from.
constexpr CureEntry TEST_ROUTINES[] = {
    {2, [](Cure& cure) { return RemoveLeadingBytes(cure, 3000); }},
    {3, [](Cure& cure) { return RemoveLeadingBytesAndFinish(cure, 3000) || true; }},
    // These claim success whatever happens.
    {4, [](Cure& cure) { return cure.WriteLeadingBytes(cure.BytesAt<3>(cure.End() - 2)) || true; }},
    {5, [](Cure& cure) { return cure.WriteAt(cure.End() - 1, Bytes(2)) || true; }},
    {6,
     [](Cure& cure) { return (cure.WriteLeadingBytes(Bytes(9)) && cure.SetLength(cure.End() + 1)) || true; }},
    {7,
     [](Cure& cure) {
       return cure.SetLength(SearchFileForBytes(cure, AsBytes("sixteen letters!")).value_or(0));
     }},
    {8, [](Cure& cure) { return cure.FollowJumpAtInCureFile(0) != 0; }},
    {9, [](Cure& cure) { return cure.Buffer().SetU8(0, cure.Buffer().U8(0) ^ 0xFF), true; }},
    {10, [](Cure& cure) { return cure.exeDescriptor.spDistance = 0, cure.savedHeaderWords.ip += 1, true; }},
    {227, [](Cure&) { return true; }},
    {277, [](Cure&) { return true; }},
};
const CureFamily FAMILIES[] = {CureTable().front(), TEST_ROUTINES};

CureRecord SpecimenCure() { return ShippedDefinitions().fileViruses.at(1).cure.value(); }

struct Host : TestEngine {
  explicit Host(ByteView file, const HostProfile& hostProfile = DOS_SCANNER_PROFILE)
      : TestEngine(hostProfile) {
    engine.cureTable = FAMILIES;
    files.Put("F", file).attributes = ATTRIBUTE_SYSTEM;
  }
  bool CureBy(const CureRecord& record) {
    const bool cured = CureFileByRecord(engine, "F", record);
    EXPECT_EQ(files.OpenCount(), 0);
    return cured;
  }
};

Bytes Joined(Bytes front, ByteView back) {
  Append(front, back);
  return front;
}

TEST(CureFramework, AfterAFailureClaimsNothingAndLeavesTheFileAsItWas) {
  const Bytes com = SampleProgram(ProgramKind::COM, 60000);
  const Bytes exe = SampleProgram(ProgramKind::EXE, 60000);
  const std::tuple<Bytes, CureRecord, Bytes> cures[] = {{CurableSpecimen(com), SpecimenCure(), com},
                                                        {CurableSpecimen(exe), SpecimenCure(), exe},
                                                        {Joined(Bytes(3000), com), {.comRoutineId = 3}, com}};
  for (const auto& [infected, record, original] : cures) {
    // Makes the nth call of one kind fail on a new host; returning true asks for the next n. When
    // the failure no longer occurs, n must be above 1, which shows that the cure makes such a call
    // at all.
    const auto attempt = [&](FileCall call, int n) {
      Host host(infected);
      host.files.FailNth(call, n);
      const bool cured = host.CureBy(record);
      const MemoryFiles::File& file = host.files.At("F");
      EXPECT_EQ(cured, !host.files.HasFailed());
      EXPECT_EQ(file.attributes, ATTRIBUTE_SYSTEM);
      EXPECT_EQ(file.time, MemoryFiles::File().time);
      if (cured) {
        EXPECT_TRUE(n > 1 && file.bytes == original);
        return false;
      }
      // When closing fails, the bytes may already have been written.
      EXPECT_TRUE(call == FileCall::CLOSE || file.bytes == infected);
      return host.files.HasFailed();
    };
    ForEachFailingCall({FileCall::OPEN, FileCall::READ, FileCall::WRITE, FileCall::TRUNCATE, FileCall::CLOSE},
                       attempt);
  }
}

TEST(CureFramework, ACureThatCannotBeSoundWritesNothing) {
  const Bytes com = SampleProgram(ProgramKind::COM, 150);
  // A file of 150 bytes cannot lose 3000, and 27 bytes are one short of an EXE header. Writing 3
  // bytes when only 2 were read is refused too.
  const std::tuple<Bytes, CureRecord, std::string> cases[] = {
      {com, SpecimenCure(), "File is corrupted."},
      {SampleProgram(ProgramKind::EXE, 150), SpecimenCure(), "File is corrupted."},
      {Bytes(27), SpecimenCure(), "Unable to read the file."},
      {com, {.comDescriptor = {.readCount = 2, .writeCount = 3}}, "File is corrupted."},
      {com, {.comRoutineId = 1}, "No vaccine for this type of extention."},
      {com, {.comRoutineId = 2}, "File is corrupted."},
      {com, {.comRoutineId = 4}, "Unable to write to the file."},
      {com, {.comRoutineId = 5}, "File is corrupted."},
      {com, {.comRoutineId = 6}, "File is corrupted."},
      {com, {.comRoutineId = 7}, "File is corrupted."},
      // A routine that the package lacks is the reason, and no fault of the disk.
      {com, {.comRoutineId = 52}, "Cure procedure not available"},
      {com, {.comDescriptor = {.virusLength = 1, .postRoutineId = 52}}, "Cure procedure not available"},
  };
  for (const auto& [file, record, text] : cases) {
    Host host(file);
    EXPECT_FALSE(host.CureBy(record));
    EXPECT_EQ(host.scan.cureErrorText, text) << record.comRoutineId;
    EXPECT_EQ(host.files.Get("F"), file);
  }
}

TEST(CureFramework, TheMonitorKeepsNothingAndHasItsOwnTextAndTable) {
  Host host(SampleProgram(ProgramKind::COM, 300), MONITOR_PROFILE);
  EXPECT_FALSE(host.CureBy({.comRoutineId = 2}));
  EXPECT_EQ(host.scan.cureErrorText, "Improper virus data file - file corruption.");
  EXPECT_FALSE(host.CureBy({.comRoutineId = 277}));
  EXPECT_THAT(host.output.report, ElementsAre("Cure procedure not available"));
  // With nothing to write back: a write of no bytes would empty the file.
  EXPECT_TRUE(host.CureBy({.comDescriptor = {.virusLength = 10}}));
  // 300 less 10 leaves 290, so the two refused cures before took nothing away.
  EXPECT_EQ(host.files.Get("F").size(), 290);
  EXPECT_EQ(host.files.At("F").time, MemoryFiles::NOW);
}

TEST(CureFramework, RoutinesShapeTheGenericRestores) {
  Bytes com = SampleProgram(ProgramKind::COM);
  Host comHost(CurableSpecimen(com));
  // Routine 8 follows the jump at offset 0, so CURRENT counts from where it lands: 3 bytes are
  // read 192 further on and go to the start, and 200 bytes are cut. Routine 9 flips the first byte
  // in the buffer, which is why com[0] is flipped below.
  EXPECT_TRUE(comHost.CureBy({.comDescriptor = {8, 192, 3, SeekOrigin::CURRENT, 3, 200, 9}}));
  com[0] ^= 0xFF;
  EXPECT_EQ(comHost.files.Get("F"), com);

  const Bytes exe = CurableSpecimen(SampleProgram(ProgramKind::EXE));
  for (const uint16_t id : {10, 227}) {
    Host host(exe);
    CureRecord record = SpecimenCure();
    record.exeDescriptor.extraRoutineId = id;
    EXPECT_TRUE(host.CureBy(record));
    const ExeHeader header = ExeHeader::Parse(host.files.Get("F"));
    // Routine 10 raises the saved IP from 0 to 1 and sets the stack distance to 0, which gives 192
    // for SP in place of 512.
    EXPECT_EQ(std::tuple(header.ip, header.sp, header.pageCount),
              id == 10 ? std::tuple(1, 192, 6) : std::tuple(0, 512, 7));
  }
}

TEST(CureFramework, MovesAndSearchesLongFilesInLittleMemory) {
  const Bytes original = SampleProgram(ProgramKind::EXE, 997000);
  Host host(Joined(Bytes(3000), original));
  ASSERT_TRUE(AllocateScanBuffer(host.engine));
  // After this refusal the file must still be whole, as the next cure starts from it.
  host.memory.largestBlock = 1999;
  EXPECT_FALSE(host.CureBy({.comRoutineId = 2}));
  EXPECT_EQ(host.scan.cureErrorText, "Insufficient memory.");
  host.memory.largestBlock = 4500;
  EXPECT_TRUE(host.CureBy({.comRoutineId = 2}));
  EXPECT_TRUE(host.files.Get("F") == original);

  ByteSpan(host.files.At("F").bytes).Put(3985, AsBytes("sixteen letters!"));
  // The search gives the place behind the match, 3985 + 16 = 4001, and routine 7 cuts there.
  EXPECT_TRUE(host.CureBy({.exeRoutineId = 7}));
  EXPECT_EQ(host.files.Get("F").size(), 4001);
}

TEST(ByteSearch, EachFormKeepsItsOwnRules) {
  // FindBytes gives the start of a match, the masked forms its last byte: "A?B" lies at 1 to 3 in
  // "AAxB" and gives 3. FindMaskedBytes does not go back after a partial match, so it misses "AAB"
  // in "AAAB", which FindBytes finds at 1.
  EXPECT_EQ(FindBytes(AsBytes("AAAB"), AsBytes("AAB")), 1);
  EXPECT_EQ(FindBytes(AsBytes("xAA"), AsBytes("AAB")), std::nullopt);
  EXPECT_EQ(FindMaskedBytes(AsBytes("AAAB"), AsBytes("AAB"), Bytes(3)), std::nullopt);
  EXPECT_EQ(FindMaskedBytes(AsBytes("AAB"), AsBytes("Ab"), Bytes{0, 0x20}), 2);
  EXPECT_EQ(FindMaskedPattern(AsBytes("AAxB"), AsBytes("A?B"), Bytes{0xFF, 0xFF, 0}), 3);
  EXPECT_EQ(FindMaskedPattern(AsBytes("xA"), AsBytes("A?"), Bytes{0, 0xFF}), std::nullopt);
  EXPECT_EQ(FindMaskedPattern(AsBytes("xAx"), AsBytes("A"), Bytes{0}), std::nullopt);
}

TEST(ByteOperation, TransformsByItsCode) {
  Bytes results;
  // With 0x81 and 0x83, 1 is XOR, 2 subtracts and wraps to 0xFE, 3 adds and keeps 0x04 of 0x104, 4
  // inverts and 5 negates. 7 and 12 rotate left by the code less 5, so by 2 and by 7. 0 and 13
  // leave the byte as it is.
  for (const int code : {0, 1, 2, 3, 4, 5, 7, 12, 13})
    results.push_back(ApplyByteOperation(code, 0x81, 0x83));
  EXPECT_THAT(results, ElementsAre(0x81, 0x02, 0xFE, 0x04, 0x7E, 0x7F, 0x06, 0xC0, 0x81));
}

}  // namespace
}  // namespace kavalon
