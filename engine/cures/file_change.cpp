#include "engine/cures/file_change.h"

#include <utility>

namespace kavalon {

// The path keeps its room from file to file, so that a clean file allocates nothing.
PassesOverFile::PassesOverFile(Engine& engine, std::string_view path) : engine_(engine) {
  engine_.scan.passesChange.path.assign(path);
  engine_.scan.passesChange.isBegun = false;
}

bool PassesOverFile::End(bool keep) {
  PassesChange& change = engine_.scan.passesChange;
  change.path.clear();
  return !std::exchange(change.isBegun, false) || engine_.files.HostEndChange(keep);
}

void BeginPassesChange(Engine& engine) {
  PassesChange& change = engine.scan.passesChange;
  if (change.path.empty() || std::exchange(change.isBegun, true)) return;
  engine.files.HostBeginChange(change.path);
}

std::string_view UnfinishedChangeText(bool isPutBack) {
  return isPutBack ? RESTORED_FILE_TEXT : NOT_RESTORED_FILE_TEXT;
}

std::string UnfinishedChangeLine(std::string_view path, bool isPutBack) {
  return std::string(path).append(" ").append(UnfinishedChangeText(isPutBack));
}

}  // namespace kavalon
