/*
 * Repairs a patched program in two stages. IsReconstructable makes a trial in memory: it lays the
 * saved head and tail over the samples read from the file and compares the sums with the recorded
 * ones. ReconstructFile runs ReconstructClosedFile inside ChangeWhole; that lifts the attributes,
 * opens the file and has ReconstructOpenFile repeat the trial before it writes.
 */
#include "integrity/reconstruction.h"

#include "base/dos_path.h"
#include "base/text.h"

namespace kavalon {
namespace {

// The block holds the head's bytes and then the tail's. With a file size of 1000, a head of 24 and
// a tail of 32, block bytes 24 to 55 go to offset 968.
bool WriteHeadAndTail(const DosFile& file, const FileChecksums& checksums, ByteView block) {
  const SampleLengths& lengths = checksums.lengths;
  return file.WriteAt(0, block.Sub(0, lengths.headLength)) &&
         file.WriteAt(checksums.fileSize - lengths.tailLength,
                      block.Sub(lengths.headLength, lengths.tailLength));
}

bool ReconstructOpenFile(const DosFile& file, const FileSnapshot& recorded, const ChecksumFunctions& sums) {
  if (!IsReconstructable(file, recorded, sums)) return false;
  // A failure here has the change put back whole.
  const FileChecksums& checksums = recorded.checksums;
  if (!WriteHeadAndTail(file, checksums, recorded.block) || !file.Truncate(checksums.fileSize)) return false;
  // Sums computed anew from the file decide, not the success of the writes.
  const std::optional<FileSnapshot> result = ComputeFileChecksums(file, sums);
  return result && result->checksums == checksums;
}

bool ReconstructClosedFile(Dos& dos, std::string_view path, const FileSnapshot& recorded,
                           const ChecksumFunctions& sums, FileTimeRule time) {
  const std::optional<FileStatus> status = dos.Status(path);
  if (!status) return false;
  // A read-only file could not be opened for writing.
  dos.SetAttributes(path, ATTRIBUTE_NORMAL);
  DosFile file(dos, path, FileAccess::READ_WRITE);
  bool reconstructed = false;
  if (file) {
    const std::optional<DosTimestamp> stamp = dos.FileTime(file.Handle());
    reconstructed = ReconstructOpenFile(file, recorded, sums);
    // Set after the writes, which would renew the time.
    if (stamp && time == FileTimeRule::KEEP) dos.SetFileTime(file.Handle(), *stamp);
    // Close stands first so that it also runs after a failed repair.
    reconstructed = file.Close() && reconstructed;
  }
  return dos.SetAttributes(path, status->attributes) && reconstructed;
}

}  // namespace

bool IsProgramFile(std::string_view name) {
  const std::string_view extension = ExtensionOf(name);
  return EqualsIgnoringCase(extension, ".EXE") || EqualsIgnoringCase(extension, ".COM");
}

bool IsReconstructable(const DosFile& file, const FileSnapshot& recorded, const ChecksumFunctions& sums) {
  const FileChecksums& checksums = recorded.checksums;
  if (!file || checksums.fileSize == 0 || !MatchesHeadAndTail(checksums, recorded.block, sums)) return false;
  SampleBuffer integrityBuffer;
  // The recorded size places the samples, not the present one.
  const std::optional<ByteSpan> samples = ReadSamples(file, checksums.fileSize, integrityBuffer);
  if (!samples) return false;
  PutHeadAndTail(*samples, checksums.fileSize, recorded.block);
  const auto [sumA, sumB] = sums.samples(*samples);
  return sumA == checksums.sampleSumA && sumB == checksums.sampleSumB;
}

bool ReconstructFile(Dos& dos, std::string_view path, const FileSnapshot& recorded,
                     const ChecksumFunctions& sums, FileTimeRule time) {
  return ChangeWhole(dos, path, [&] { return ReconstructClosedFile(dos, path, recorded, sums, time); });
}

}  // namespace kavalon
