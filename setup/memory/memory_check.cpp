/*
 * Loads the virus data from setup's source directory, scans memory with its tables and decides
 * whether setup may go on. Finds are reported from inside the scan through a callback, so each box
 * holds up the scan until it is answered. Unusable data or One-Half in memory ends setup; after
 * other finds it continues.
 */
#include "setup/memory/memory_check.h"

#include "base/format.h"
#include "engine/data/virus_data.h"
#include "engine/profiles.h"
#include "hosting/dos_file_operations.h"
#include "hosting/machine_memory_operations.h"
#include "setup/flow/message_boxes.h"
#include "setup/memory/setup_memory_scan.h"
#include "setup/package/install_list.h"

namespace kavalon::setup {
namespace {

constexpr std::string_view SCANNING_SCREEN[] = {"Scanning memory for viruses ...."};
constexpr std::string_view SCANNED_SCREEN[] = {"Scanning memory is completed ! "};

void ReportSetupMemoryVirus(SetupWindows& windows, std::string_view name) {
  // The view is copied because %s needs a terminated string.
  windows.ShowBox(Format("%s Virus found in Memory.\n   Deactivated", std::string(name).c_str()), "Virus",
                  MessageIcon::WARNING);
}

void HandOverToScanner(SetupContext& context) {
  context.windows.ShowBox(
      "One-Half virus found in memory, \nRunning Pellow to clean your harddisk. \nRun setup again!",
      "One-Half Infection!", MessageIcon::NONE);
  // Started from the source directory, since this run has not installed anything yet. Setup ends
  // whether or not the scanner starts.
  if (context.shell.WinExec(JoinPath(context.sourceDirectory, WINDOWS_SCANNER_NAME))) return;
  ShowError(context.windows, "Unable to execute Mirrow.Exe.", MessageIcon::NONE);
}

}  // namespace

bool CheckMemory(SetupContext& context) {
  DosFileOperations files(context.dos);
  MachineMemoryOperations memory(context.machine);
  VirusData data(DOS_SCANNER_PROFILE, files, memory, context.sourceDirectory);
  // The tables are used only after this load has succeeded.
  if (const std::optional<std::string_view> error = data.LoadVirusData()) {
    AbortSetup(context.windows, *error);
    return false;
  }

  context.windows.ShowTextScreen(SCANNING_SCREEN);
  const MemoryFindings findings = SetupMemoryScan(memory, data.MemoryTables(), [&](std::string_view name) {
    ReportSetupMemoryVirus(context.windows, name);
  });
  context.windows.ShowTextScreen(SCANNED_SCREEN);

  if (findings.oneHalfInMemory) HandOverToScanner(context);
  return !findings.oneHalfInMemory;
}

}  // namespace kavalon::setup
