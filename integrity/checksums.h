// What an integrity database remembers of a file: sums over its two ends and over three samples, and a
// copy of the two ends from which it can be put back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "platform/dos/files.h"

namespace kavalon {

constexpr int HEAD_BYTES = 127;
constexpr int TAIL_BYTES = 128;
constexpr int SAMPLE_BYTES = 5000;

// A file's head, directly followed by its tail, and zeros.
using ReconstructionBlock = std::array<uint8_t, HEAD_BYTES + TAIL_BYTES>;
// Room for the first, the last and the middle sample, in this order.
using SampleBuffer = std::array<uint8_t, 3 * SAMPLE_BYTES + 5>;

template <typename Sum>
struct ChecksumPair {
  Sum sumA = 0;
  Sum sumB = 0;

  bool operator==(const ChecksumPair&) const = default;
};

// Adds up every byte XOR its position, and XOR the position's complement; the position counts modulo 256.
// Byte says whether a byte is widened with its sign.
template <typename Byte, typename Sum>
ChecksumPair<Sum> SumWithPositions(ByteView bytes) {
  constexpr size_t PERIOD = 256;
  uint32_t sumA = 0;
  uint32_t sumB = 0;
  const auto addRun = [&](const uint8_t* run, int16_t count) {
    for (int16_t position = 0; position < count; ++position) {
      const auto mixed = static_cast<int16_t>(static_cast<Byte>(run[position]) ^ position);
      sumA += mixed;
      sumB += static_cast<int16_t>(mixed ^ UINT8_MAX);
    }
  };
  // A constant count lets the compiler take many bytes at a time.
  for (; bytes.size() >= PERIOD; bytes = bytes.Sub(PERIOD)) addRun(bytes.data(), PERIOD);
  addRun(bytes.data(), static_cast<int16_t>(bytes.size()));
  return {static_cast<Sum>(sumA), static_cast<Sum>(sumB)};
}

// A scanner's two ways of summing.
struct ChecksumFunctions {
  ChecksumPair<uint16_t> (*headTail)(ByteView);
  ChecksumPair<uint32_t> (*samples)(ByteView);
};

// How much is read from where. The tail never overlaps the head, nor one sample another.
struct SampleLengths {
  int16_t headLength = 0;
  int16_t tailLength = 0;
  int16_t firstSampleLength = 0;
  int16_t middleSampleLength = 0;
  int16_t lastSampleLength = 0;

  // The size must not be negative.
  static SampleLengths ForSize(int32_t fileSize);

  size_t HeadTailLength() const { return headLength + tailLength; }
  bool operator==(const SampleLengths&) const = default;
};

struct FileChecksums {
  uint16_t headTailSumA = 0;
  uint16_t headTailSumB = 0;
  uint32_t sampleSumA = 0;
  uint32_t sampleSumB = 0;
  SampleLengths lengths;
  int32_t fileSize = 0;

  bool operator==(const FileChecksums&) const = default;
};

// The lengths follow from the size, so any others are damage.
bool RecordLengthsInvalid(const FileChecksums& checksums);

// These read a file as if it ended at `fileSize`, and give none when it is shorter or cannot be read.
std::optional<ReconstructionBlock> ReadHeadAndTail(const DosFile& file, int32_t fileSize);
std::optional<ByteSpan> ReadSamples(const DosFile& file, int32_t fileSize, SampleBuffer& integrityBuffer);

// The block that belongs to the samples of a file of this size, and the reverse: the samples as they would
// be with the block's head and tail written over the file.
ReconstructionBlock HeadAndTailOf(ByteView samples, int32_t fileSize);
void PutHeadAndTail(ByteSpan samples, int32_t fileSize, const ReconstructionBlock& block);

// Whether the block holds the head and tail that were summed.
bool MatchesHeadAndTail(const FileChecksums& checksums, const ReconstructionBlock& block,
                        const ChecksumFunctions& sums);

struct FileSnapshot {
  FileChecksums checksums;
  ReconstructionBlock block{};
};

// None when the file cannot be read. Three reads at most, whatever its size.
std::optional<FileSnapshot> ComputeFileChecksums(const DosFile& file, const ChecksumFunctions& sums);

enum class FileCondition { INTACT, CHANGED, UNOPENED, INVALID_SIZE };

// What both scanners report of a file without a valid size.
constexpr const char* INVALID_SIZE_TEXT =
    "\n Error: Invalid file size.\n   Possibly it could be a corrupted file.\n   This file is not scanned.";

// The quick test: the size, the head and the tail. A file that cannot be read counts as changed.
FileCondition CompareWithChecksums(const DosFile& file, const FileChecksums& checksums,
                                   const ChecksumFunctions& sums);

}  // namespace kavalon
