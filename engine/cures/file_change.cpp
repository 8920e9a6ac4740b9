/*
 * Holds back what is said about cures until the change around all passes over a file is known to
 * have held. PassesOverFile names the file, the first cure begins the change through
 * BeginPassesChange, and TellCured queues its line. From then on OrderedOutput queues its lines
 * behind it, and PassesOverFile::End empties the queue. They share the PassesChange in the scan
 * state.
 */
#include "engine/cures/file_change.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/cures/cure_texts.h"

namespace kavalon {
namespace {

void Tell(OutputOperations& output, const CureLine& line) {
  // Only the window needs the line break; the report gets the bare text.
  output.WindowPrintf(line.isOwnLine ? "\n" + std::string(line.text) : std::string(line.text));
  output.ReportPrintf(line.text);
}

}  // namespace

// The path keeps its room from file to file, so that a clean file allocates nothing.
PassesOverFile::PassesOverFile(Engine& engine, std::string_view path) : engine_(engine) {
  // A path that is not empty is what tells BeginPassesChange that passes are under way.
  engine_.scan.passesChange.path.assign(path);
  engine_.scan.passesChange.isBegun = false;
}

bool PassesOverFile::End(bool keep) {
  PassesChange& change = engine_.scan.passesChange;
  change.path.clear();
  // Emptied before anything is said, since an OrderedOutput would queue the lines again while the
  // list has entries.
  const std::vector<HeldOutput> held = std::exchange(change.held, {});
  // A second call, as from the destructor after PutBack, finds nothing begun and returns true
  // without asking the host.
  const bool isEnded = !std::exchange(change.isBegun, false) || engine_.files.HostEndChange(keep);
  for (const HeldOutput& output : held) {
    // Findings are said in any case, cures only when kept and held. With a cure, a finding and a
    // cure queued, a failed Keep says just the finding.
    if (!output.isCure || (keep && isEnded)) {
      output.say(engine_.output);
    } else {
      hasDroppedCures_ = hasDroppedCures_ || keep;
    }
  }
  return isEnded;
}

void OrderedOutput::Say(std::function<void(OutputOperations&)> say) {
  // Nothing waits until TellCured has queued a first cure.
  if (change_.held.empty()) return say(output_);
  change_.held.push_back({.say = std::move(say)});
}

void OrderedOutput::WindowPrintf(std::string_view text, TextStyle style) {
  // The text is copied, as the caller's view may be gone when the line is said.
  Say([text = std::string(text), style](OutputOperations& output) { output.WindowPrintf(text, style); });
}

void OrderedOutput::WindowPrintPath(std::string_view path) {
  Say([path = std::string(path)](OutputOperations& output) { output.WindowPrintPath(path); });
}

void OrderedOutput::WindowPrintLine(std::string_view line) {
  Say([line = std::string(line)](OutputOperations& output) { output.WindowPrintLine(line); });
}

void OrderedOutput::ReportPrintf(std::string_view line) {
  Say([line = std::string(line)](OutputOperations& output) { output.ReportPrintf(line); });
}

void OrderedOutput::ReportPrintfWithPath(std::string_view path, std::string_view line) {
  Say([path = std::string(path), line = std::string(line)](OutputOperations& output) {
    output.ReportPrintfWithPath(path, line);
  });
}

void BeginPassesChange(Engine& engine) {
  PassesChange& change = engine.scan.passesChange;
  // Later cures of the same file find the flag set and join the change already begun.
  if (change.path.empty() || std::exchange(change.isBegun, true)) return;
  engine.files.HostBeginChange(change.path);
}

void TellCured(Engine& engine, const CureLine& line) {
  PassesChange& change = engine.scan.passesChange;
  if (change.isBegun) {
    change.held.push_back({.say = [line](OutputOperations& output) { Tell(output, line); }, .isCure = true});
  } else {
    Tell(engine.output, line);
  }
}

// Reading clears the flag, so one refused cure leads to one new scan.
bool TakeChangedSinceScan(Engine& engine) { return std::exchange(engine.scan.changedSinceScan, false); }

void TellChangedSinceScan(Engine& engine) { PrintAndReport(engine, "  " + std::string(FILE_CHANGED_TEXT)); }

std::string_view UnfinishedChangeText(bool isPutBack, bool isChangedSince) {
  // Comes first: a file changed since is left alone, whatever isPutBack says.
  if (isChangedSince) return CHANGED_SINCE_TEXT;
  return isPutBack ? RESTORED_FILE_TEXT : NOT_RESTORED_FILE_TEXT;
}

std::string UnfinishedChangeLine(std::string_view path, bool isPutBack, bool isChangedSince) {
  return std::string(path).append(" ").append(UnfinishedChangeText(isPutBack, isChangedSince));
}

}  // namespace kavalon
