/*
 * Checks the binary virus data file from both sides, how it is written and how each host loads it.
 * EVERY_KIND describes at least one record of each kind, SoundFile compiles it, and SectionOf
 * finds a section so that a test can read or spoil it. The loader tests put such a file into a
 * test host, load it and compare the error text, the tables held in memory and the records read. A
 * spoiled file must be sealed again, or the checksum hides the damage under test.
 */
#include <gmock/gmock.h>

#include <functional>

#include "tests/support/engine/test_engine.h"

namespace kavalon {
namespace {

// The values differ from one another so that a field stored in the wrong place shows up in the
// comparison.
constexpr std::string_view EVERY_KIND = R"(
[Virus]
Number = 7
Name = Seven
[Signature]
Entry byte = E8
COM offset = -2
EXE offset = 300
Bytes = 01 02 ?? 04 "tail"
[Secondary signature]
COM offset = 9
Bytes = AA BB
[Cure]
EXE routine = 1
CS distance = 2
IP distance = 3
SS distance = 4
SP distance = 5
EXE virus length = 6
Extra routine = 7
Pre routine = 8
Seek offset = -9
Read count = 10
Seek origin = end
Write count = 11
COM virus length = 12
Post routine = 13
[Macro virus]
Name = M
Names from = text
Text length = 300h
Text = "01234567890123456789"
Macro = One
Macro = Two
[Suspicious macro]
Name = Odd
[Sector image]
Kind = boot sector
At = 1FEh
Bytes = 55 AA
[Boot virus]
Name = B
Pattern = 0A 0B
[Boot cure]
Diskette = 1, 2, 3
Hard disk = 4, 5, 6, 7
[Memory virus]
Name = R
Paragraphs = -2
Signature = "abcdefgh"
Offset = 3
Kilobytes = 4
Patch = 1, 5, 6
[Memory pattern]
Name = P
Search = every block
Paragraphs = 1
Offset = 2
Signature = "0123456789"
Patch = 8, 9
)";

Bytes SoundFile() { return WriteVirusData(DefinitionsFrom(EVERY_KIND)); }

// Found by the stored descriptor, not through the code under test.
ByteSpan SectionOf(Bytes& file, int k) {
  // Descriptors take 8 bytes each from offset 375, the section's position and then its length. For
  // section 1 these are read at 383 and 387.
  return ByteSpan(file).Sub(ByteView(file).U32(375 + 8 * k), ByteView(file).U32(379 + 8 * k));
}

// The first failure of a host that loads all that it ever does.
std::string LoadAll(TestEngine& host) {
  if (const auto text = host.data.LoadVirusData()) return std::string(*text);
  // Hosts that load by purpose have not yet read the file and boot tables here, so both are asked
  // for in turn, the boot tables only if the first load went well.
  if (host.profile.virusDataLoad != VirusDataLoad::BY_PURPOSE) return "";
  VirusDataCode code = host.data.LoadFileVirusTables();
  if (code == VIRUS_DATA_OK) code = host.data.LoadBootVirusTables();
  return std::string(host.data.TextOf(code));
}

TEST(DataFileFormat, StoresEachFieldWhereOtherWritersPutIt) {
  struct Field {
    int section;
    size_t offset;
    Bytes bytes;
  };
  const Field fields[] = {
      {0, 0, {0xFE, 0xFF, 0x2C, 1, 1, 2, 0x90, 4}},
      {3, 0, {0, 0, 7, 0}},
      {4, 0xE8 * 4, {0, 0, 1, 0, 1, 0, 0, 0}},
      {6, 0, {7, 0, 0xFE, 0xFF, 0x2C, 1, 4, 't', 'a', 'i', 'l', 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {7, 2, {9, 0, 9, 0, 2, 0xAA, 0xBB}},
      {9, 2, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0, 0}},
      {9, 18, {8, 0, 0xF7, 0xFF, 0xFF, 0xFF, 10, 0, 2, 0, 11, 0, 12, 0, 13, 0}},
      {11, 2, {'S', 'e', 'v', 'e', 'n', 0}},
      {12, 27, {2, 0, 0, 0, 55, 0, '0', '1'}},
      {13, 0, {0, 3}},
      {14, 25, {'T', 'w', 'o', 0}},
      {17, 510, {0x55, 0xAA}},
      {19, 2, {0x0A, 0x0B}},
      {19, 18, {2, 'B', 0}},
      {20, 0, {0, 0, 0xFF, 0xFF, 1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 4, 0, 5, 0, 6, 0, 7, 0}},
      {21, 25, {0, 0xFE, 0xFF, 0, 0, 'a'}},
      {21, 50, {8, 0, 3, 0, 4, 0, 1, 1, 0, 5, 0, 6, 0}},
      {22, 0, {1, 0, 3, 0, 2, 0, '0'}},
      {22, 16, {1, 0, 8, 0, 9, 0}},
      {22, 38, {'P', 0}},
  };
  Bytes file = SoundFile();
  for (const Field& field : fields) {
    EXPECT_EQ(SectionOf(file, field.section).Sub(field.offset, field.bytes.size()).ToBytes(), field.bytes)
        << "section " << field.section;
  }

  // Makes the sealed part longer than two stretches of 8096 bytes, because the index starts again
  // at each. As 8096 is no multiple of 256, it falls from 159 to 0 there, which a sum without the
  // restart would miss.
  file.resize(20000, 0x5A);
  SealVirusData(file);
  uint32_t a = 0;
  uint32_t b = 0;
  for (size_t at = 88; at < file.size(); ++at) {
    const uint32_t index = (at - 88) % 8096 % 256;
    a += file[at] ^ index;
    b += file[at] ^ (255 - index);
  }
  EXPECT_EQ(ByteView(file).U32(80), a);
  EXPECT_EQ(ByteView(file).U32(84), b);
}

TEST(Loader, EachKindOfDamageGivesItsTextInEachHostsWording) {
  using Texts = std::array<std::string, 3>;
  const std::string integrity = "Integrity checking failure, Cannot continue!";
  const Texts unreadable = {"Unable to read from virus datafile.", "\nUnable to read from virus datafile.",
                            "Unable to read from virus data file."};
  // The three texts belong to the DOS scanner, the Windows scanner and the monitor, in the order
  // of the profiles below. An empty text means that this host must load the file in spite of the
  // damage.
  const Texts unsound = {integrity, integrity, "Improper virus data file - integrity checksum mismatch."};
  const Texts unsoundBoot = {integrity, "", unsound[2]};
  const Texts unsoundMemory = {integrity, "", ""};
  const auto set = [](int section, size_t offset, uint16_t value) {
    return [=](Bytes& file) { SectionOf(file, section).SetU16(offset, value); };
  };
  // Offsets here count from the start of the file. 381 is the upper half of section 0's length, so
  // a 1 there adds 65536 bytes.
  const auto header = [](size_t offset, uint32_t value) {
    return [=](Bytes& file) { ByteSpan(file).SetU16(offset, value); };
  };
  const auto marker = [](int section) {
    // The marker ends right before its section, so its last byte is at index -1.
    return [=](Bytes& file) { SectionOf(file, section).data()[-1] ^= 1; };
  };
  // Overwrites the terminating zero, so the name has no end within its field.
  const auto unended = [](int section) {
    return [=](Bytes& file) { SectionOf(file, section).Sub(0, 30).Fill('x'); };
  };
  // Many values pass a limit by one: a boot pattern has room for 16 bytes and is given 17, a
  // memory signature has 20 and is given 21, and a pattern has room for five patch pairs and is
  // given 6. The flipped bit alone stays unsealed, since there the checksum itself is tested.
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
    Texts texts;
    bool sealed = true;
  } cases[] = {
      {"nothing", [](Bytes&) {}, {}},
      {"no records", [](Bytes& file) { file = WriteVirusData({}); }, {}},
      {"empty", [](Bytes& file) { file.clear(); }, unreadable},
      {"a flipped bit", [](Bytes& file) { file.back() ^= 1; }, unsound, false},
      {"marker 2", marker(0), {integrity, "", "Improper virus data file - validity string mismatch."}},
      {"marker 3", marker(8), {integrity, "", ""}},
      {"marker 8", marker(21), unsoundMemory},
      {"section of 64 KB", header(381, 1), unreadable},
      // Tables that only the monitor holds whole.
      {"signature records of 64 KB", header(381 + 8 * 6, 1), {"", "", unreadable[2]}},
      {"cure records of 64 KB", header(381 + 8 * 9, 1), {"", "", unreadable[2]}},
      {"virus names of 64 KB", header(381 + 8 * 11, 1), {"", "", unreadable[2]}},
      {"section beyond the file", header(375 + 8 + 2, 9), unreadable},
      {"memory section cut",
       [](Bytes& file) { file.pop_back(); },
       {"Unable to open virus data file.", "", ""}},
      {"signature count", header(349, 2), unsound},
      {"cure count", header(357, 2), unsound},
      {"bucket", set(5, 0xE8 * 4 + 2, 2), unsound},
      {"signature index", set(1, 0, 1), unsound},
      {"signature length", set(6, 6, 14), unsound},
      {"link", set(3, 0, 1), unsound},
      {"virus name", unended(11), unsound},
      {"macro name", unended(14), unsound},
      {"macro count", set(12, 27, 24), unsound},
      {"boot pattern", set(19, 18, 17), unsoundBoot},
      {"boot cure index", set(20, 0, 1), unsoundBoot},
      {"memory signature", set(21, 50, 21), unsoundMemory},
      {"patches", set(21, 56, 5), unsoundMemory},
      {"patch pairs", set(22, 16, 6), unsoundMemory},
  };
  const HostProfile profiles[] = {DOS_SCANNER_PROFILE, WINDOWS_SCANNER_PROFILE, MONITOR_PROFILE};
  for (const auto& test : cases) {
    Bytes file = SoundFile();
    test.damage(file);
    if (test.sealed) SealVirusData(file);
    for (int i = 0; i < 3; ++i) {
      TestEngine host(profiles[i]);
      host.files.Put(TestEngine::DATA_FILE_PATH, file);
      EXPECT_EQ(LoadAll(host), test.texts[i]) << test.what << ", host " << i;
      EXPECT_EQ(host.files.OpenCount(), 0);
    }
  }
}

TEST(Loader, TellsAMissingFileAndAShortageOfMemory) {
  TestEngine host(MONITOR_PROFILE);
  EXPECT_EQ(LoadAll(host), "Unable to open virus data file.");
  host.files.Put(TestEngine::DATA_FILE_PATH, SoundFile());
  // One byte less than the 8096 of a checksum stretch. The same host failed before, so a failed
  // load must not prevent another attempt.
  host.memory.largestBlock = 8095;
  EXPECT_EQ(LoadAll(host), "Insufficient Memory to load virus data file.");
}

TEST(Loader, TheDosScannerHoldsOneGroupAtATime) {
  TestEngine host;
  VirusData& data = host.data;
  host.files.Put(TestEngine::DATA_FILE_PATH, SoundFile());
  ASSERT_EQ(data.LoadVirusData(), std::nullopt);
  EXPECT_EQ(data.MemoryTables().viruses.at(0).patches.at(0).b, 6);
  EXPECT_FALSE(data.State().virusTablesInMemory);

  data.control.memoryOnlyLoad = false;
  // The sum is 750 bytes. A largest block of exactly the estimate is not enough: the load succeeds
  // but leaves the tables out of memory.
  host.memory.largestBlock = 8 + 2 + 2 + 4 + 2 + 2 + 44 + 30 + 8 + 648;
  ASSERT_EQ(data.EstimateFileTablesMemory(), host.memory.largestBlock);
  ASSERT_EQ(data.LoadVirusData(), std::nullopt);
  EXPECT_FALSE(data.State().virusTablesInMemory);

  host.memory.largestBlock = UINT32_MAX;
  ASSERT_EQ(data.LoadBootVirusTables(), VIRUS_DATA_OK);
  EXPECT_EQ(data.BootTables().cures.at(0).hardDisk.locatorId, 7);
  // Loading the file tables must give up the boot tables loaded just before.
  ASSERT_EQ(data.LoadFileVirusTables(), VIRUS_DATA_OK);
  EXPECT_FALSE(data.State().bootTablesInMemory);
  EXPECT_FALSE(data.State().signatureRecordsInMemory);
}

TEST(Loader, TheMonitorNeedsTheFileNoMore) {
  TestEngine host(MONITOR_PROFILE);
  host.Load(EVERY_KIND);
  // With the file gone, each answer below has to come from memory.
  host.files.Remove(TestEngine::DATA_FILE_PATH);
  EXPECT_TRUE(host.data.State().bootTablesInMemory && host.data.State().signatureRecordsInMemory);
  EXPECT_EQ(host.data.GetVirusName(7), "Seven");
  EXPECT_EQ(host.data.GetVirusName(8), "Unknown");
  EXPECT_EQ(host.data.ReadCureRecord(0).value().comDescriptor.seekOffset, -9);
  EXPECT_THAT(host.data.ReadMacroVirusRecord(0).value().macros.names, testing::ElementsAre("One", "Two"));
  EXPECT_FALSE(host.data.ReadSignatureRecord(1));
}

TEST(Loader, TheFirstReadableNameWins) {
  TestEngine host;
  host.Load(VirusDefinitions{.fileViruses = {{5, "First"}, {5, "Second"}}});
  // The failed read makes the search pass over the first record with number 5. The next call finds
  // it, so the failure is not remembered.
  host.files.FailNth(FileCall::READ, 1);
  EXPECT_EQ(host.data.GetVirusName(5), "Second");
  EXPECT_EQ(host.data.GetVirusName(5), "First");
}

}  // namespace
}  // namespace kavalon
