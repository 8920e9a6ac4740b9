// The engine as the DOS scanner hosts it, with the state and the operations that it refers to.
#pragma once

#include "dos_scanner/report/report_file.h"
#include "dos_scanner/scan/cure_prompts.h"
#include "dos_scanner/scan/scan_output.h"
#include "dos_scanner/scan/scan_statistics.h"
#include "engine/cures/file_change.h"
#include "engine/engine.h"
#include "engine/profiles.h"
#include "hosting/bios_disk_operations.h"
#include "hosting/dos_file_operations.h"
#include "hosting/machine_memory_operations.h"
#include "platform/machine/machine.h"

namespace kavalon::tarnby {

// Builds the engine together with everything it is given. Members are constructed in the order of
// their declaration, not of the initialiser list, so the state comes first, then the operations,
// and the engine last.
struct ScanTools {
  ScanTools(Machine& machine, Dos& theDos, TextUi& ui, ReportFile& report, GuardOperations& guard)
      : dos(theDos),
        files(theDos),
        memory(machine),
        disks(machine.TheBios(), theDos),
        data(DOS_SCANNER_PROFILE, files, memory, machine.ProgramPath(NameStyle::SHORT)),
        output(ui, theDos, report, scan, statistics),
        orderedOutput(output, scan.passesChange),
        prompts(ui, theDos, engine),
        engine{DOS_SCANNER_PROFILE, engineSettings, files, memory, prompts, data, scan, trace, macro,
               orderedOutput,       guard} {}
  // A copy's members would still refer to the state and operations of the object copied from.
  ScanTools(const ScanTools&) = delete;
  ScanTools& operator=(const ScanTools&) = delete;

  Dos& dos;
  // Scanner fills these in anew at the start of each scan.
  EngineSettings engineSettings;
  ScanState scan;
  TraceState trace;
  MacroState macro;
  ScanStatistics statistics;

  DosFileOperations files;
  MachineMemoryOperations memory;
  BiosDiskOperations disks;
  VirusData data;
  ScanOutput output;
  OrderedOutput orderedOutput;  // what the engine says goes through it
  FilePrompts prompts;
  Engine engine;
};

}  // namespace kavalon::tarnby
