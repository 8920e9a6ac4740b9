/*
 * Takes a file's fingerprint, which is its size and sums over a few parts of it, and later checks
 * the file against that record. ForSize derives the length of each part from the file size alone,
 * and the other functions rely on it to agree on where the parts lie. The head and tail are also
 * kept as bytes in a block, which can be read from the file directly or cut out of its samples.
 */
#include "integrity/checksums.h"

#include <algorithm>

namespace kavalon {
namespace {

// Where the file's tail lies among its samples, which begin with the first and the last.
size_t TailInSamples(const SampleLengths& lengths) {
  // The last sample directly follows the first in the buffer, and the tail is the end of the two
  // together. In a short file it may therefore begin inside the first sample.
  return lengths.firstSampleLength + lengths.lastSampleLength - lengths.tailLength;
}

ChecksumPair<uint16_t> SumHeadAndTail(const ReconstructionBlock& block, const SampleLengths& lengths,
                                      const ChecksumFunctions& sums) {
  return sums.headTail(ByteView(block).Sub(0, lengths.HeadTailLength()));
}

}  // namespace

SampleLengths SampleLengths::ForSize(int32_t fileSize) {
  const auto part = [fileSize](int taken, int most) {
    return static_cast<int16_t>(std::clamp(fileSize - taken, 0, most));
  };
  // Each part gets what the earlier ones leave, between nothing and its full length. A file of two
  // and a half samples has a full first and last sample and half a middle one; a file of one and a
  // half has no middle.
  return {.headLength = part(0, HEAD_BYTES),
          .tailLength = part(HEAD_BYTES, TAIL_BYTES),
          .firstSampleLength = part(0, SAMPLE_BYTES),
          .middleSampleLength = part(2 * SAMPLE_BYTES, SAMPLE_BYTES),
          .lastSampleLength = part(SAMPLE_BYTES, SAMPLE_BYTES)};
}

bool RecordLengthsInvalid(const FileChecksums& checksums) {
  // The sign needs its own test: a negative size clamps to lengths of zero, which a record could
  // hold as well.
  return checksums.fileSize < 0 || checksums.lengths != SampleLengths::ForSize(checksums.fileSize);
}

std::optional<ReconstructionBlock> ReadHeadAndTail(const DosFile& file, int32_t fileSize) {
  const SampleLengths lengths = SampleLengths::ForSize(fileSize);
  ReconstructionBlock headTailBuffer{};
  const ByteSpan head = ByteSpan(headTailBuffer).Sub(0, lengths.headLength);
  // The tail is packed right behind the head, however short that is, and unused bytes stay zero.
  // HeadAndTailOf builds the same layout, so blocks from either can be compared by their sums.
  const ByteSpan tail = ByteSpan(headTailBuffer).Sub(head.size(), lengths.tailLength);
  if (!file.ReadAt(0, head) || !file.ReadAt(fileSize - lengths.tailLength, tail)) return std::nullopt;
  return headTailBuffer;
}

std::optional<ByteSpan> ReadSamples(const DosFile& file, int32_t fileSize, SampleBuffer& integrityBuffer) {
  const SampleLengths lengths = SampleLengths::ForSize(fileSize);
  const ByteSpan buffer(integrityBuffer);
  const ByteSpan first = buffer.Sub(0, lengths.firstSampleLength);
  const ByteSpan last = buffer.Sub(first.size(), lengths.lastSampleLength);
  // The middle sample is stored last, although it lies between the others in the file.
  // TailInSamples depends on this order.
  const ByteSpan middle = buffer.Sub(first.size() + last.size(), lengths.middleSampleLength);
  if (!file.ReadAt(0, first) || !file.ReadAt(fileSize / 2 - lengths.middleSampleLength / 2, middle) ||
      !file.ReadAt(fileSize - lengths.lastSampleLength, last)) {
    return std::nullopt;
  }
  return buffer.Sub(0, first.size() + last.size() + middle.size());
}

ReconstructionBlock HeadAndTailOf(ByteView samples, int32_t fileSize) {
  const SampleLengths lengths = SampleLengths::ForSize(fileSize);
  ReconstructionBlock block{};
  ByteSpan(block).Put(0, samples.Sub(0, lengths.headLength));
  ByteSpan(block).Put(lengths.headLength, samples.Sub(TailInSamples(lengths), lengths.tailLength));
  return block;
}

void PutHeadAndTail(ByteSpan samples, int32_t fileSize, const ReconstructionBlock& block) {
  const SampleLengths lengths = SampleLengths::ForSize(fileSize);
  samples.Put(0, ByteView(block).Sub(0, lengths.headLength));
  samples.Put(TailInSamples(lengths), ByteView(block).Sub(lengths.headLength, lengths.tailLength));
}

bool MatchesHeadAndTail(const FileChecksums& checksums, const ReconstructionBlock& block,
                        const ChecksumFunctions& sums) {
  // The length to sum comes from the record, so its lengths must be the ones that ForSize gives
  // for this file.
  const auto [sumA, sumB] = SumHeadAndTail(block, checksums.lengths, sums);
  return sumA == checksums.headTailSumA && sumB == checksums.headTailSumB;
}

std::optional<FileSnapshot> ComputeFileChecksums(const DosFile& file, const ChecksumFunctions& sums) {
  // A file that is not open and one whose length cannot be had both end as a negative size.
  const int32_t fileSize = file ? file.Length() : -1;
  if (fileSize < 0) return std::nullopt;
  SampleBuffer integrityBuffer;
  const std::optional<ByteSpan> samples = ReadSamples(file, fileSize, integrityBuffer);
  if (!samples) return std::nullopt;

  const SampleLengths lengths = SampleLengths::ForSize(fileSize);
  const ReconstructionBlock block = HeadAndTailOf(*samples, fileSize);
  const auto [headTailSumA, headTailSumB] = SumHeadAndTail(block, lengths, sums);
  const auto [sampleSumA, sampleSumB] = sums.samples(*samples);
  return FileSnapshot{{headTailSumA, headTailSumB, sampleSumA, sampleSumB, lengths, fileSize}, block};
}

FileCondition CompareWithChecksums(const DosFile& file, const FileChecksums& checksums,
                                   const ChecksumFunctions& sums) {
  if (!file) return FileCondition::UNOPENED;
  const int32_t fileSize = file.Length();
  if (fileSize < 0) return FileCondition::INVALID_SIZE;
  // A different size settles the matter without reading the file.
  if (fileSize != checksums.fileSize) return FileCondition::CHANGED;
  const std::optional<ReconstructionBlock> block = ReadHeadAndTail(file, fileSize);
  // A failed read counts as changed. The sample sums are not consulted here, so INTACT speaks for
  // the size, the head and the tail.
  const bool isSame = block && MatchesHeadAndTail(checksums, *block, sums);
  return isSame ? FileCondition::INTACT : FileCondition::CHANGED;
}

}  // namespace kavalon
