/*
 * Builds an engine with its state and host operations, and prepares it for each scan. Hosts share
 * an EngineStart: the first PrepareScan of all loads the data into every host listed there, and
 * one failed load makes PrepareScan false for all of them from then on.
 */
#include "monitor/scan/engine_host.h"

#include "engine/profiles.h"

namespace kavalon::ostrel {

EngineHost::EngineHost(Machine& machine, Dos& dos, const std::string& installDirectory,
                       SettingsStore& settings, Alerts& alerts, FindingOperations& findings,
                       EngineStart& start)
    : installDirectory_(installDirectory),
      settings_(settings),
      alerts_(alerts),
      disks_(machine.TheBios(), dos),
      files_(machine, dos, disks_, alerts),
      memory_(machine),
      data_(MONITOR_PROFILE, files_, memory_, installDirectory),
      engine_{MONITOR_PROFILE, engineSettings_, files_, memory_, findings, data_, scan_, trace_, macro_},
      start_(start) {
  // The list has no lock and holds bare pointers, so build every host before the first scan, and
  // keep each at its address until that scan has loaded them.
  start_.engines_.push_back(this);
}

// The engines of the other scans wait for this one meanwhile, and none of them has used its own yet.
bool EngineHost::PrepareScan() {
  std::call_once(start_.firstScan_, [this] {
    settings_.ReadOnlineIni();
    for (EngineHost* engine : start_.engines_) engine->LoadData();
  });
  // Copied anew for each scan, so a changed setting counts from the next one.
  engineSettings_.promptBeforeAction = settings_.Current().prompt;
  return start_.engineUsable_;
}

void EngineHost::LoadData() {
  std::optional<std::string_view> failure = data_.LoadVirusData();
  if (!failure && !AllocateScanBuffer(engine_)) failure = data_.TextOf(VIRUS_DATA_NO_MEMORY);
  if (!failure) return;

  std::string message(*failure);
  if (message.find("sufficient") == std::string::npos) {
    message += "\nCopy the original KAVALON.CTL file to  " + PathOnScreen(installDirectory_) + "  directory.";
  }
  // exchange gives back the old value, so when several engines fail on the same file, only the
  // first shows the notice.
  if (start_.engineUsable_.exchange(false))
    alerts_.ShowNotice(message + "\nKavalon Device driver not loaded.");
}

}  // namespace kavalon::ostrel
