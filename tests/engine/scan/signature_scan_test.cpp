/*
 * Tests the signature search on its own, without cures or questions. Files are built so that a
 * jump leads to ENTRY and a mark lies at a chosen distance from it; Scan opens such a file and
 * then searches it, in that order. The host profile passed to TestEngine decides how thorough the
 * search is and how it meets read errors.
 */
#include "engine/scan/signature_scan.h"

#include <gtest/gtest.h>

#include "engine/scan/scan_file.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/machine/failing_calls.h"

namespace kavalon {
namespace {

constexpr int ENTRY = 500;
// The 0x90 stands for any byte: "MA?KER" matches although it has a '?' there, while "MA?KEX" fails
// on its last byte.
const Bytes MARK = {'M', 'A', 0x90, 'K', 'E', 'R'};

FileVirusDefinition VirusAt(int16_t offset) {
  return {.number = 9, .signatures = {{.entryByte = 0, .comOffset = offset, .bytes = MARK}}};
}

Bytes ProgramWith(int offset, ByteView bytes, size_t length = 6000) {
  Bytes file(length);
  file[0] = 0xE9;
  // A near jump counts from the byte after its three, so 497 is stored to reach 500.
  ByteSpan(file).SetU16(1, ENTRY - 3);
  ByteSpan(file).Put(ENTRY + offset, bytes);
  return file;
}

SignatureScan Scan(TestEngine& host, ByteView file) {
  host.files.Put("F", file);
  OpenScanFile(host.engine, "F");
  return ScanOpenFileForSignatures(host.engine, "F");
}

TEST(Signatures, MatchWithinTheirReachOfTheEntry) {
  // The reach runs from -400 to 3600, both included. At -400 the mark lies at offset 100 of the
  // file, at 3600 it lies at 4100.
  const std::pair<int16_t, bool> cases[] = {{-401, false}, {-400, true}, {3500, true},
                                            {3501, true},  {3600, true}, {3601, false}};
  for (const auto& [offset, matches] : cases) {
    TestEngine host(MONITOR_PROFILE);
    host.Load(VirusDefinitions{.fileViruses = {VirusAt(offset)}});
    EXPECT_EQ(Scan(host, ProgramWith(offset, AsBytes("MA?KEX"))), SignatureScan::CLEAN);
    EXPECT_EQ(Scan(host, ProgramWith(offset, AsBytes("MA?KER"))) == SignatureScan::VIRUS_FOUND, matches)
        << offset;
    if (!matches) continue;
    EXPECT_EQ(host.scan.hitPosition, ENTRY + offset);
    EXPECT_EQ(host.scan.hitLength, 6);
    EXPECT_EQ(host.scan.infectedFileCount, 1);
  }
}

TEST(Signatures, NeverMatchWhatAnEarlierFileLeftBehind) {
  TestEngine host(MONITOR_PROFILE);
  host.Load(VirusDefinitions{.fileViruses = {VirusAt(10)}});
  // The mark needs bytes 510 to 515. A file of 515 bytes lacks the last one, which the scan before
  // it has just left in memory; the shorter lengths cut off the whole mark, then the entry itself.
  for (const size_t length : {ENTRY + 15, ENTRY + 10, ENTRY, ENTRY - 100}) {
    ASSERT_EQ(Scan(host, ProgramWith(10, MARK, ENTRY + 16)), SignatureScan::VIRUS_FOUND);
    EXPECT_EQ(Scan(host, ProgramWith(10, MARK, length)), SignatureScan::CLEAN) << length;
  }
}

TEST(Signatures, OnlyTheWindowsScannerAsksForTheSecondaryOnes) {
  Bytes lookAlike = CurableSpecimen(SampleProgram(ProgramKind::EXE));
  lookAlike[3000 + 32] ^= 1;
  for (const HostProfile& profile : {WINDOWS_SCANNER_PROFILE, MONITOR_PROFILE}) {
    TestEngine host(profile);
    host.Load(ShippedDefinitions());
    EXPECT_EQ(Scan(host, CurableSpecimen(SampleProgram(ProgramKind::EXE))), SignatureScan::VIRUS_FOUND);
    // With one bit flipped, the file still passes the primary signature, so the monitor reports
    // it. The profile with search links checks further and rejects it.
    EXPECT_EQ(Scan(host, lookAlike) == SignatureScan::CLEAN, profile.usesSearchLinks);
  }
}

TEST(Signatures, AFileThatCouldNotBeReadIsNeverCalledClean) {
  const Bytes specimen = CurableSpecimen(SampleProgram(ProgramKind::COM, 9000));
  ForEachFailingCall({FileCall::READ}, [&](FileCall call, int n) {
    TestEngine host(WINDOWS_SCANNER_PROFILE);
    host.Load(ShippedDefinitions());
    host.files.FailNth(call, n);
    const SignatureScan result = Scan(host, specimen);
    EXPECT_TRUE(result == SignatureScan::UNREADABLE || result == SignatureScan::VIRUS_FOUND);
    // False once n exceeds the number of reads a scan makes, when no failure took place.
    return host.files.HasFailed();
  });
}

TEST(Signatures, OnlyTheDosScannerTriesASmallerWindow) {
  for (const HostProfile& profile : {DOS_SCANNER_PROFILE, MONITOR_PROFILE}) {
    TestEngine host(profile);
    host.Load(VirusDefinitions{.fileViruses = {VirusAt(10)}});
    host.files.FailNth(FileCall::READ, 2);
    EXPECT_EQ(Scan(host, ProgramWith(10, MARK)),
              profile.retriesShortWindow ? SignatureScan::VIRUS_FOUND : SignatureScan::UNREADABLE);
  }
}

}  // namespace
}  // namespace kavalon
