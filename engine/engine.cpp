/*
 * Supplies the do-nothing operations for hosts without a screen or guard, gets the scan buffer,
 * and writes lines to the scan window and the report. Window text carries its own line breaks,
 * while the report is given bare lines.
 */
#include "engine/engine.h"

#include <utility>

#include "base/format.h"

namespace kavalon {

OutputOperations& NoOutput() {
  static OutputOperations none;
  return none;
}

GuardOperations& NoGuard() {
  static GuardOperations none;
  return none;
}

bool AllocateScanBuffer(Engine& engine) {
  if (!engine.scan.scanBuffer.empty()) return true;
  std::optional<Bytes> buffer = engine.memory.HostAllocate(SCAN_BUFFER_SIZE);
  if (!buffer) {
    engine.output.TextMessageBox("Unable to allocate memory for scanning");
    return false;
  }
  // Stored only once it was granted: an empty buffer is what tells the next call to try again.
  engine.scan.scanBuffer = std::move(*buffer);
  return true;
}

void PrintAndReport(Engine& engine, std::string_view line) {
  engine.output.WindowPrintf("\n" + std::string(line));
  engine.output.ReportPrintf(line);
}

void PrintPathLine(Engine& engine, std::string_view path) {
  engine.output.WindowPrintf("\n");
  engine.output.WindowPrintPath(path);
}

std::string AnnounceInfection(Engine& engine, std::string_view path, std::string_view virusName) {
  PrintPathLine(engine, path);
  // Printed in pieces because only the name is highlighted; the report takes the line whole.
  engine.output.WindowPrintf("\n  Infected by ");
  engine.output.WindowPrintf(virusName, TextStyle::HIGHLIGHT);
  engine.output.WindowPrintf(" virus.");
  // The copy gives %s the terminating zero that a string_view need not have.
  std::string line = Format("  Infected by %s virus.", std::string(virusName).c_str());
  engine.output.ReportPrintfWithPath(path, line);
  return line;
}

}  // namespace kavalon
