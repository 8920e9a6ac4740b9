#include "monitor/monitor.h"

#include <algorithm>
#include <thread>

#include "base/dos_path.h"
#include "platform/dos/files.h"
#include "platform/vmm/system_control.h"

namespace kavalon::ostrel {
namespace {

// When SYSTEM.INI does not name the monitor its files have bare names, and those mean the ones beside it.
std::unique_ptr<Dos> NewDosInOwnDirectory(Machine& machine) {
  std::unique_ptr<Dos> dos = machine.NewDos(NameStyle::LONG);
  EnterDirectory(*dos, DirectoryOf(machine.ProgramPath(NameStyle::LONG)));
  return dos;
}

// A program's open of a file waits for the monitor's scan of it, and that program may hold the file for a
// change of its own: the monitor's cure never waits for that hold, and is then not made.
std::unique_ptr<Dos> NewCuringDos(Machine& machine) {
  std::unique_ptr<Dos> dos = NewDosInOwnDirectory(machine);
  dos->SetWaitsForOtherChanges(false);
  return dos;
}

// Scans of different files run side by side, as far as the processor allows, and as far as the files that
// the process may have open allow: each lane keeps some open of its own, and every file that a program has
// open through a mount is open here as well.
std::vector<std::unique_ptr<ScanLane>> NewScanLanes(Machine& machine, const std::string& installDirectory,
                                                    SettingsStore& settings, EngineStart& start,
                                                    Alerts& alerts, const OpenFileTable& openFiles,
                                                    CurePrompt& prompt, EventRecorder& events) {
  constexpr unsigned MOST_LANES = 16;
  constexpr uint64_t OPEN_FILES_FOR_A_LANE = 64;
  const uint64_t lanesByFiles = std::clamp<uint64_t>(MostOpenFiles() / OPEN_FILES_FOR_A_LANE, 1, MOST_LANES);
  const unsigned count =
      std::clamp(std::thread::hardware_concurrency(), 1U, static_cast<unsigned>(lanesByFiles));
  std::vector<std::unique_ptr<ScanLane>> lanes;
  for (unsigned lane = 0; lane < count; ++lane) {
    lanes.push_back(std::make_unique<ScanLane>(machine, NewCuringDos(machine), installDirectory, settings,
                                               start, alerts, openFiles, prompt, events));
  }
  return lanes;
}

}  // namespace

Monitor::Monitor(Machine& machine, const Clock& clock, MessageScreen& screen, std::ostream& notes)
    : dos_(NewCuringDos(machine)),
      installDirectory_(FindInstallDirectory(*dos_)),
      settings_(NewDosInOwnDirectory(machine), installDirectory_),
      interfaces_(settings_, queue_),
      alerts_(screen),
      events_(*dos_, clock, settings_, queue_, alerts_, notes),
      prompt_(settings_, alerts_, clock),
      lanes_(
          NewScanLanes(machine, installDirectory_, settings_, start_, alerts_, openFiles_, prompt_, events_)),
      hook_(interfaces_.MonitoringSuspended(), settings_, clock, start_, openFiles_, lanes_, alerts_) {
  TellRestoredFiles(*dos_, events_);
}

}  // namespace kavalon::ostrel
