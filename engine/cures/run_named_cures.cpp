/*
 * Walks the table of named cures over one open file and gathers the rows' results into one
 * outcome. Under EVERY_ROW a pass that cured, or that met a file changed meanwhile, is followed by
 * another over the whole table; the other modes make one pass. A pass starts with a fresh outcome,
 * so the last one decides, and Run adds what earlier passes cured. Rows report macro work through
 * flags in the engine's macro state, which are cleared as they are read.
 */
#include "engine/cures/run_named_cures.h"

#include <utility>

#include "base/text.h"
#include "engine/cures/cure_texts.h"
#include "engine/cures/file_change.h"
#include "engine/cures/named_cure.h"
#include "engine/scan/scan_file.h"

namespace kavalon {
namespace {

// Bounds the repetition when pass after pass asks for another, as when a cured file is recognised
// again.
constexpr int MAX_NAMED_PASSES = 200;

bool HostHasRow(NamedCureRun run, NamedCureHosts hosts) {
  if (hosts == NamedCureHosts::DOS_SCANNER) return run == NamedCureRun::EVERY_ROW;
  return hosts == NamedCureHosts::ALL || run != NamedCureRun::UNTIL_FOUND;
}

class NamedRun {
 public:
  NamedRun(Engine& engine, std::string_view path)
      : engine_(engine), path_(path), run_(engine.profile.namedCureRun) {}

  NamedCureOutcome Run() {
    bool curedAny = false;
    for (int pass = 1; RunPass() && run_ == NamedCureRun::EVERY_ROW; ++pass) {
      // A pass that returned true only because the file had changed does not count as a cure.
      curedAny = curedAny || !std::exchange(changedSinceScan_, false);
      if (outcome_.openFailed) break;
      if (pass == MAX_NAMED_PASSES) {
        outcome_.result = NAMED_CURE_FAILED;
        TellFailure();
        break;
      }
    }
    // Pass 1 cures and pass 2 finds nothing: the result is NAMED_CURE_CURED. A find or failure in
    // the last pass stands.
    if (curedAny && outcome_.result == NAMED_CURE_NOT_THIS) outcome_.result = NAMED_CURE_CURED;
    return outcome_;
  }

 private:
  // True when it cured, so that another virus may have come to light.
  bool RunPass() {
    outcome_ = {};
    bool cured = false;
    for (const NamedCureEntry& row : engine_.namedCureTable) {
      if (!HostHasRow(run_, row.hosts)) continue;
      if (!Tracer(engine_.files, engine_.trace).LocateEntryPoint()) break;
      const NamedCureResult result = RunRow(row);
      // The exchange comes first in the condition, so that the flag is cleared whatever the result
      // and cannot pass to the next row.
      const bool macrosRemoved =
          std::exchange(engine_.macro.macroScanState, false) && result == NAMED_CURE_CURED;
      const bool converted =
          std::exchange(engine_.macro.templateConverted, false) && result == NAMED_CURE_CURED;
      if (result == NAMED_CURE_NOT_THIS) continue;

      outcome_.openFailed = !OpenFileForTracing(engine_, path_);
      if (converted) return NoteConversion();
      // The table goes over the file again, as it is now.
      if (result == NAMED_CURE_FAILED && run_ == NamedCureRun::EVERY_ROW && TakeChangedSinceScan(engine_)) {
        TellChangedSinceScan(engine_);
        // A cure by an earlier row of this pass still counts.
        changedSinceScan_ = !cured;
        return true;
      }
      Note(result, macrosRemoved);
      cured = cured || result == NAMED_CURE_CURED;
      if (macrosRemoved || EndsWalk(result)) break;
    }
    return cured;
  }

  NamedCureResult RunRow(const NamedCureEntry& row) {
    NamedCure cure(engine_, path_, row.virusName);
    return cure.Finish(row.routine(cure));
  }

  // UNTIL_CHANGED walks on past a virus that was only found, and a later row's result then
  // replaces that one. EVERY_ROW does not stop here.
  bool EndsWalk(NamedCureResult result) const {
    return run_ == NamedCureRun::UNTIL_FOUND ||
           (run_ == NamedCureRun::UNTIL_CHANGED && result != NAMED_CURE_FOUND);
  }

  bool NoteConversion() {
    TellCured(engine_, {.text = "  Converted to Document.", .isOwnLine = false});
    outcome_.converted = true;
    return false;
  }

  void Note(NamedCureResult result, bool macrosRemoved) {
    if (run_ != NamedCureRun::EVERY_ROW) {
      outcome_.result = result;
    } else if (macrosRemoved) {
      TellCured(engine_, {"  Suspicious macro(s) removed!"});
    } else if (result == NAMED_CURE_CURED) {
      engine_.output.ShowScanStatistics();
      TellCured(engine_, {CURE_SUCCESS_TEXT});
    } else {
      if (result == NAMED_CURE_FAILED) TellFailure();
      // A failure sticks for the rest of the pass: FAILED and then FOUND stays FAILED. A cure
      // leaves the result alone, since Run settles it.
      if (outcome_.result != NAMED_CURE_FAILED) outcome_.result = result;
    }
  }

  void TellFailure() {
    for (const std::string_view line : {std::string_view("Error while vaccinating."), CURE_FAILURE_TEXT}) {
      engine_.output.ReportPrintf(line);
      engine_.output.WindowPrintf(line);
    }
  }

  Engine& engine_;
  std::string_view path_;
  NamedCureRun run_;
  NamedCureOutcome outcome_;
  // The last pass cured nothing and ended on a file that another program had changed.
  bool changedSinceScan_ = false;
};

}  // namespace

NamedCureOutcome RunNamedCures(Engine& engine, std::string_view path) {
  // In place, so that the name's memory serves every file.
  engine.scan.scanFileName = path;
  for (char& c : engine.scan.scanFileName) c = ToUpper(c);
  engine.macro = {};

  // Noted before the file is opened, as only a file opened here is closed here.
  const bool wasOpen = engine.scan.scanFileHandle != NO_FILE;
  if (!AllocateScanBuffer(engine) || (!wasOpen && !OpenFileForTracing(engine, path)))
    return {.openFailed = true};
  const NamedCureOutcome outcome = NamedRun(engine, path).Run();
  if (!wasOpen) CloseScanFile(engine);
  return outcome;
}

}  // namespace kavalon
