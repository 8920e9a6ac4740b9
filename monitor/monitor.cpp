#include "monitor/monitor.h"

#include "base/dos_path.h"
#include "platform/dos/files.h"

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

}  // namespace

Monitor::Monitor(Machine& machine, const Clock& clock, MessageScreen& screen, std::ostream& notes)
    : dos_(NewCuringDos(machine)),
      installDirectory_(FindInstallDirectory(*dos_)),
      settings_(NewDosInOwnDirectory(machine), installDirectory_),
      interfaces_(settings_, queue_),
      alerts_(screen),
      events_(*dos_, clock, settings_, queue_, alerts_, notes),
      prompt_(settings_, alerts_, clock),
      files_(host_, *dos_, openFiles_, prompt_, events_),
      host_(machine, *dos_, installDirectory_, settings_, alerts_, files_),
      diskettes_(host_, settings_, alerts_, events_),
      hook_(interfaces_.MonitoringSuspended(), settings_, clock, host_, openFiles_, files_, diskettes_) {
  files_.TellRestoredFiles();
}

}  // namespace kavalon::ostrel
