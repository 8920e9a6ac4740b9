/*
 * Runs one file through the engine twice, without cures and then with them, and checks the file
 * after each step. ScanAndCure drives both runs through Scan, which takes one of two ways by the
 * host's profile. Either one call does all the curing and is judged by the lines it reported, or
 * passes of ScanOnce are judged one by one. Both ways end in RequireSoundCure, which compares the
 * file with the copy in before_, so that copy must be taken just before the step it judges.
 */
#include "tests/fuzz/harness/watched_engine.h"

#include <algorithm>
#include <utility>

#include "engine/cures/cure_by_record.h"
#include "engine/cures/cure_texts.h"
#include "engine/cures/run_named_cures.h"
#include "engine/scan/file_scan.h"
#include "engine/scan/scan_file.h"
#include "engine/scan/signature_scan.h"
#include "tests/fuzz/harness/fuzzer.h"

namespace kavalon::fuzz {
namespace {

// Bounds the passes over a file that yields another cure each time.
constexpr int MOST_PASSES = 4;

// The last is said of a virus that has come back too often, after its last cure was made.
constexpr std::string_view TEXTS_OF_A_CHANGE[] = {
    CURE_SUCCESS_TEXT, "  File deleted since virus is a dropper.", "  Suspicious macro(s) removed!",
    "  Converted to Document.", "  Error:   Multiple infections..."};

}  // namespace

void PlanFailure(MemoryFiles& files, Input& input) {
  // The first byte picks the call by its remainder by 3, the second says which one fails. Bytes 1
  // and 3 make the third write fail.
  const FileCall call = input.OneOf({FileCall::READ, FileCall::WRITE, FileCall::TRUNCATE});
  files.FailNth(call, input.Byte());
}

void RequireSoundCure(MemoryFiles& files, std::string_view path, const Bytes& before, bool isCured) {
  // Returns here because a file that is gone has no bytes left to compare.
  if (!files.HostFileExists(path)) return Require(isCured, "a failed cure removes no file");
  const Bytes& after = files.Get(path);
  Require(after.size() <= before.size(), "a cure never lengthens a file");
  Require(isCured || after == before, "a failed cure leaves the file as it was");
}

bool WatchedEngine::LoadDataFile(ByteView file) {
  files.Put(DATA_FILE_PATH, file);
  data.control.memoryOnlyLoad = false;
  return !data.LoadVirusData();
}

void WatchedEngine::LoadShippedDataFile() {
  static const Bytes shipped = PackageFile(VIRUS_DATA_FILE_NAME);
  Require(LoadDataFile(shipped), "the shipped data file loads");
}

void WatchedEngine::ScanAndCure(std::string_view path) {
  path_ = path;
  // A copy, as the cure below may change the file's own entry.
  const MemoryFiles::File found = files.At(path);
  // Both logs are emptied so that the checks below see this scan's writes and questions only.
  files.calls.clear();
  asked.clear();
  settings.cureViruses = false;
  Scan();
  Require(
      files.CountOf(FileCall::WRITE) + files.CountOf(FileCall::TRUNCATE) == 0 && files.HostFileExists(path),
      "a scan without a cure changes no byte");
  // No question means that no cure was offered, so a second run has nothing to add.
  if (asked.empty()) return;

  settings.cureViruses = true;
  Scan();
  if (profile.keptOverCure != KeptOverCure::ATTRIBUTES_AND_TIME || !files.HostFileExists(path)) return;
  Require(files.At(path).time == found.time && files.At(path).attributes == found.attributes,
          "a cure keeps the file's time and attributes");
}

void WatchedEngine::Scan() {
  if (profile.namedCureRun == NamedCureRun::EVERY_ROW) {
    before_ = files.Get(path_);
    ScanFileForViruses(engine, path_);
    JudgeReportedCure();
  } else {
    // Without a buffer no pass is made. Otherwise the loop ends with the first pass that cures
    // nothing, so a clean file takes one.
    bool isCured = AllocateScanBuffer(engine);
    for (int pass = 0; pass < MOST_PASSES && isCured && files.HostFileExists(path_); ++pass) {
      // Taken anew for each pass, as the pass before may have cured, and so changed, the file.
      before_ = files.Get(path_);
      isCured = OpenScanFile(engine, path_) && ScanOnce();
      CloseScanFile(engine);
      RequireSoundCure(files, path_, before_, isCured);
    }
  }
  Require(files.OpenCount() == 0, "a scan leaves no file open");
}

// The named cures go first, and the signatures are tried only when none of them claims the file. A
// conversion counts as a cure whatever the result says.
bool WatchedEngine::ScanOnce() {
  const NamedCureOutcome named = RunNamedCures(engine, path_);
  if (named.converted || named.result != NAMED_CURE_NOT_THIS)
    return named.converted || named.result == NAMED_CURE_CURED;
  return ScanOpenFileForSignatures(engine, path_) == SignatureScan::VIRUS_FOUND &&
         AskVaccinate(path_, data.GetVirusName(hits.back())) &&
         CureKnownVirus(engine, path_, hits.back()) == CureOutcome::CURED;
}

void WatchedEngine::JudgeReportedCure() {
  // Empties the report too, or lines of the first scan would count for the second.
  const std::vector<std::string> report = std::exchange(output.report, {});
  // A line has to equal one of the texts in full, leading blanks included.
  const bool isCured = std::find_first_of(report.begin(), report.end(), std::begin(TEXTS_OF_A_CHANGE),
                                          std::end(TEXTS_OF_A_CHANGE)) != report.end();
  RequireSoundCure(files, path_, before_, isCured);
}

}  // namespace kavalon::fuzz
