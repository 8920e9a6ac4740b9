/*
 * Records the checksums and end bytes of files in a temporary machine, damages the files and
 * checks that they are rebuilt from the record or left alone. Record and Reconstruct work on the
 * same path, so a test records first, puts the damaged bytes over the file and then reconstructs.
 * The calls under test go through a FaultyDos that counts and fails them, while the tests place
 * and read files through the machine itself, outside those counts.
 */
#include "integrity/reconstruction.h"

#include <gtest/gtest.h>

#include "tests/support/integrity/changing_tree.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/faults.h"

namespace kavalon {
namespace {

// Recording and rebuilding must be given the same pair, since sums made by another pair would not
// match the record.
constexpr ChecksumFunctions SUMS = {SumWithPositions<uint8_t, uint16_t>, SumWithPositions<uint8_t, uint32_t>};
constexpr std::string_view PATH = "C:\\GAME.COM";

// The size is the seed, so two calls with the same size give the same bytes. The tests rely on
// this when they call it again for the expected contents.
Bytes Noise(size_t size) {
  Bytes bytes(size);
  std::generate(bytes.begin(), bytes.end(), std::mt19937(size));
  return bytes;
}

class Reconstruction : public testing::Test {
 protected:
  // Leaves the contents in place at PATH, to be overwritten by the next Put.
  FileSnapshot Record(const Bytes& contents) {
    machine.Put(PATH, contents);
    return ComputeFileChecksums(DosFile(dos, PATH, FileAccess::READ), SUMS).value();
  }
  bool Reconstruct(const FileSnapshot& recorded) {
    return ReconstructFile(dos, PATH, recorded, SUMS, FileTimeRule::KEEP);
  }

  // Declared before dos, which is built from it.
  TempMachine machine;
  FaultyDos dos{machine.TheDos()};
};

TEST(Checksums, DependOnPositionAndSign) {
  // For abc the first sum is 97^0 + 98^1 + 99^2 = 97 + 99 + 97 = 293, and the second is 97^255 +
  // 98^254 + 99^253 = 158 + 156 + 158 = 472.
  EXPECT_EQ((SumWithPositions<uint8_t, uint16_t>(AsBytes("abc"))), (ChecksumPair<uint16_t>{293, 472}));
  const Bytes bytes = Noise(15000);
  ChecksumPair<uint32_t> plain, withSign;
  for (int i = 0; i < 15000; ++i) {
    plain.sumA += bytes[i] ^ (i & 255);
    plain.sumB += bytes[i] ^ (255 - (i & 255));
    // A byte of 0x80 at position 0 counts as -128 here but as 128 in the plain sum. Negative terms
    // wrap in the unsigned total.
    withSign.sumA += static_cast<int8_t>(bytes[i]) ^ (i & 255);
    withSign.sumB += static_cast<int8_t>(bytes[i]) ^ (255 - (i & 255));
  }
  EXPECT_EQ((SumWithPositions<uint8_t, uint32_t>(bytes)), plain);
  EXPECT_EQ((SumWithPositions<int8_t, uint32_t>(bytes)), withSign);
}

TEST_F(Reconstruction, SamplesTheStartTheEndAndTheMiddle) {
  const struct {
    size_t size;
    SampleLengths lengths;
    size_t middleAt;
  } cases[] = {{100, {100, 0, 100, 0, 0}, 0},
               {200, {127, 73, 200, 0, 0}, 0},
               {7000, {127, 128, 5000, 0, 2000}, 0},
               {12001, {127, 128, 5000, 2001, 5000}, 5000},
               {20000, {127, 128, 5000, 5000, 5000}, 7500}};
  // At 12001 bytes the three samples meet without overlapping, as 5000 + 2001 + 5000 = 12001. At
  // 20000 there are gaps, and the middle one begins at (20000 - 5000) / 2 = 7500.
  for (const auto& [size, lengths, middleAt] : cases) {
    SCOPED_TRACE(size);
    const Bytes bytes = Noise(size);
    const ByteView file(bytes);
    Bytes samples = file.Sub(0, lengths.firstSampleLength).ToBytes();
    // The end goes in before the middle. The sums depend on position, so the other order would
    // give other checksums.
    Append(samples, file.Sub(size - lengths.lastSampleLength));
    Append(samples, file.Sub(middleAt, lengths.middleSampleLength));
    Bytes ends = file.Sub(0, lengths.headLength).ToBytes();
    Append(ends, file.Sub(size - lengths.tailLength));

    const FileSnapshot snapshot = Record(bytes);
    const auto [endsA, endsB] = SUMS.headTail(ends);
    const auto [samplesA, samplesB] = SUMS.samples(samples);
    EXPECT_EQ(snapshot.checksums,
              (FileChecksums{endsA, endsB, samplesA, samplesB, lengths, static_cast<int32_t>(size)}));
    // From 255 bytes up the head of 127 and the tail of 128 fill the block exactly.
    EXPECT_EQ(snapshot.block, ByteView(ends).Array<255>(0));
  }
}

TEST_F(Reconstruction, GivesBackTheBytesTheAttributesAndTheTime) {
  // The sizes lie on and beside the limits of the head, the block and the samples, where an error
  // of one byte would show.
  for (const size_t size : {3, 127, 128, 255, 256, 5000, 5050, 10000, 10001, 14999, 15000, 70001}) {
    SCOPED_TRACE(size);
    const FileSnapshot recorded = Record(Noise(size));
    Bytes tampered = Tampered(Noise(size));
    // The last original byte lies in the recorded head or tail, so it can be given back as well.
    tampered[size - 1] ^= 1;
    machine.Put(PATH, tampered);
    // Far enough in the past that a rewrite which left the present time on the file would show.
    const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1000);
    std::filesystem::last_write_time(machine.HostPath(PATH), stamp);
    dos.SetAttributes(PATH, ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN);

    EXPECT_TRUE(Reconstruct(recorded));
    EXPECT_EQ(machine.Get(PATH), Noise(size));
    EXPECT_EQ(dos.Status(PATH)->attributes, ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN);
    EXPECT_EQ(std::filesystem::last_write_time(machine.HostPath(PATH)), stamp);
    // The next size uses the same path and should not inherit these attributes.
    dos.SetAttributes(PATH, ATTRIBUTE_NORMAL);
  }
}

TEST_F(Reconstruction, WritesNothingUnlessTheResultWouldMatchTheRecord) {
  const FileSnapshot empty = Record({});
  const FileSnapshot recorded = Record(Noise(20000));
  FileSnapshot badBlock = recorded;
  // The block now disagrees with the checksums beside it, so what it would rebuild fails the
  // comparison.
  badBlock.block[5] ^= 1;
  Bytes edited = Tampered(Noise(20000));
  // Offset 10000 is in the middle sample, which runs from 7500 to 12499, but outside the block.
  // The damage is therefore noticed and cannot be repaired.
  edited[10000] ^= 1;
  const Bytes shorter = ByteView(Noise(20000)).Sub(0, 19999).ToBytes();

  for (const auto& [record, contents] :
       std::vector<std::pair<FileSnapshot, Bytes>>{{empty, Noise(100)},
                                                   {badBlock, Tampered(Noise(20000))},
                                                   {recorded, edited},
                                                   {recorded, shorter}}) {
    machine.Put(PATH, contents);
    EXPECT_FALSE(Reconstruct(record));
    EXPECT_EQ(dos.write.Calls() + dos.cut.Calls(), 0);
  }
}

TEST_F(Reconstruction, NeverClaimsSuccessOverAFaultOrLeavesHalfAFile) {
  const Bytes original = Noise(20000);
  const FileSnapshot recorded = Record(original);
  const auto attempt = [&](Fault FaultyDos::*call, int nth) {
    Fault& fault = dos.*call;
    machine.Put(PATH, Tampered(original));
    fault.FailAt(nth);
    const bool reconstructed = Reconstruct(recorded);
    const bool struck = fault.HasStruck();
    fault.Clear();
    // Success is claimed exactly when no call failed.
    EXPECT_NE(reconstructed, struck);
    // Only the reading back can fail once the file has been cut.
    const Bytes result = machine.Get(PATH);
    // A failed read after the rebuilding may leave the original in place with no success claimed.
    // After any other failure the damaged bytes must be back as they were.
    const bool mayBeDone = reconstructed || (call == &FaultyDos::read && result == original);
    EXPECT_EQ(result, mayBeDone ? original : Tampered(original));
    // Tells the caller whether there was an nth call to fail.
    return struck;
  };
  ForEachFailingCall({&FaultyDos::open, &FaultyDos::read, &FaultyDos::write, &FaultyDos::cut}, attempt);
}

TEST(ProgramFiles, AreKnownByTheirLastExtension) {
  for (const char* name : {"A.EXE", "a.com", "my.old.Exe"}) EXPECT_TRUE(IsProgramFile(name)) << name;
  // A program extension in the middle of a name does not count, nor does a bare EXE without a dot.
  for (const char* name : {"A.EXE.DOC", "www.company.txt", "A.OVL", "EXE"})
    EXPECT_FALSE(IsProgramFile(name)) << name;
}

}  // namespace
}  // namespace kavalon
