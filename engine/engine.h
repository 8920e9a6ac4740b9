// What the engine's operations work with: references to what the host supplies and to the state that the
// program owns. A host wires it up once:
//
//   VirusData data{MONITOR_PROFILE, files, memory, programPath};
//   Engine engine{MONITOR_PROFILE, settings, files, memory, findings, data, scan, trace, macro};
#pragma once

#include "engine/cures/cure_table.h"
#include "engine/cures/named_cure_table.h"
#include "engine/data/virus_data.h"
#include "engine/host.h"
#include "engine/scan/trace_state.h"
#include "engine/state.h"

namespace kavalon {

// For hosts without a scan screen, or without a resident guard. They do nothing and hold nothing.
OutputOperations& NoOutput();
GuardOperations& NoGuard();

struct Engine {
  const HostProfile& profile;
  const EngineSettings& settings;
  FileOperations& files;
  MemoryOperations& memory;
  FindingOperations& findings;
  VirusData& data;

  ScanState& scan;
  TraceState& trace;
  MacroState& macro;

  OutputOperations& output = NoOutput();
  GuardOperations& guard = NoGuard();

  std::span<const CureFamily> cureTable = CureTable();
  std::span<const NamedCureEntry> namedCureTable = NamedCureTable();
};

// Gets ScanState::scanBuffer unless it is there. When it cannot be had, says so in a message box.
bool AllocateScanBuffer(Engine& engine);

// On a new line of the scan window, and as a line of the report.
void PrintAndReport(Engine& engine, std::string_view line);
// On a new line of the scan window.
void PrintPathLine(Engine& engine, std::string_view path);
// The path, and under it "Infected by ... virus." with the name highlighted; the same in the report.
// Returns that line, which is also the second line of the question that follows.
std::string AnnounceInfection(Engine& engine, std::string_view path, std::string_view virusName);

}  // namespace kavalon
