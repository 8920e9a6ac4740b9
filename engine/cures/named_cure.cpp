/*
 * Takes a named cure from recognition to the finished file. Confirming records the virus, asks
 * whether to cure and, on a yes, reopens the file for writing. After that a truncation only notes
 * the host's length, which Finish passes to Commit unless the cure was declined or merely
 * reported.
 */
#include "engine/cures/named_cure.h"

#include "engine/scan/scan_file.h"

namespace kavalon {

NamedCure::NamedCure(Engine& theEngine, std::string_view path, std::string_view virusName)
    : FileRepair(theEngine, path),
      isExeFile(theEngine.trace.isExeFile),
      entryOffset(theEngine.trace.entryOffset),
      exeHeader(theEngine.trace.exeHeader),
      virusName_(virusName),
      hostLength_(End()) {}

bool NamedCure::ConfirmAs(std::string_view virusName) {
  // A second confirmation repeats the first answer without asking again.
  if (!Ok() || recognised_) return cureWanted_;
  recognised_ = true;
  engine.scan.fileInfected = true;
  engine.scan.currentVirusName = virusName;
  // Taken from the trace before the scan file is closed, for the reopening below.
  const ExaminedFile examined = ExaminedFile::Of(engine.trace);

  CloseScanFile(engine);
  cureWanted_ = engine.findings.ConfirmNamedCure(virusName);
  engine.scan.cureDeclined = !cureWanted_;
  if (cureWanted_) OpenForWriting(examined);
  return cureWanted_;
}

bool NamedCure::TruncateFileTo(int64_t hostLength) {
  if (hostLength <= 0 || hostLength >= End()) return FailAsCorrupted();
  hostLength_ = hostLength;
  return Ok();
}

bool NamedCure::ReadPastEnd(ByteSpan bytes) {
  const FileHandle file = engine.trace.traceFileHandle;
  return (engine.profile.readsBeyondEndOfFile && file != NO_FILE &&
          engine.files.HostReadPastEnd(file, bytes)) ||
         Fail();
}

NamedCureResult NamedCure::Finish(NamedCureResult claimed) {
  if (!recognised_) return NAMED_CURE_NOT_THIS;
  if (!cureWanted_ || claimed == NAMED_CURE_FOUND) {
    Close();
    return NAMED_CURE_FOUND;
  }
  // After a confirmation, even NAMED_CURE_NOT_THIS counts as a failure.
  if (claimed != NAMED_CURE_CURED) Fail();
  return Commit(hostLength_) ? NAMED_CURE_CURED : NAMED_CURE_FAILED;
}

}  // namespace kavalon
