#include "engine/cures/file_change.h"

#include <utility>
#include <vector>

#include "engine/cures/cure_texts.h"

namespace kavalon {
namespace {

void Tell(Engine& engine, const CureLine& line) {
  if (line.isOwnLine) return PrintAndReport(engine, line.text);
  engine.output.WindowPrintf(line.text);
  engine.output.ReportPrintf(line.text);
}

}  // namespace

// The path keeps its room from file to file, so that a clean file allocates nothing.
PassesOverFile::PassesOverFile(Engine& engine, std::string_view path) : engine_(engine) {
  engine_.scan.passesChange.path.assign(path);
  engine_.scan.passesChange.isBegun = false;
}

bool PassesOverFile::End(bool keep) {
  PassesChange& change = engine_.scan.passesChange;
  change.path.clear();
  const std::vector<CureLine> held = std::exchange(change.heldLines, {});
  const bool isEnded = !std::exchange(change.isBegun, false) || engine_.files.HostEndChange(keep);
  if (keep && isEnded) {
    for (const CureLine& line : held) Tell(engine_, line);
  }
  return isEnded;
}

void BeginPassesChange(Engine& engine) {
  PassesChange& change = engine.scan.passesChange;
  if (change.path.empty() || std::exchange(change.isBegun, true)) return;
  engine.files.HostBeginChange(change.path);
}

void TellCured(Engine& engine, const CureLine& line) {
  PassesChange& change = engine.scan.passesChange;
  if (change.isBegun) {
    change.heldLines.push_back(line);
  } else {
    Tell(engine, line);
  }
}

bool TakeChangedSinceScan(Engine& engine) { return std::exchange(engine.scan.changedSinceScan, false); }

void TellChangedSinceScan(Engine& engine) { PrintAndReport(engine, "  " + std::string(FILE_CHANGED_TEXT)); }

std::string_view UnfinishedChangeText(bool isPutBack, bool isChangedSince) {
  if (isChangedSince) return CHANGED_SINCE_TEXT;
  return isPutBack ? RESTORED_FILE_TEXT : NOT_RESTORED_FILE_TEXT;
}

std::string UnfinishedChangeLine(std::string_view path, bool isPutBack, bool isChangedSince) {
  return std::string(path).append(" ").append(UnfinishedChangeText(isPutBack, isChangedSince));
}

}  // namespace kavalon
