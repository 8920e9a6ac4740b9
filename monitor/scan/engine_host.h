// The engine as the monitor builds it in: its state, its host operations, and the load of the virus data
// file by the first scan. Used in a turn of the scan semaphore.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hosting/bios_disk_operations.h"
#include "hosting/machine_memory_operations.h"
#include "monitor/scan/monitor_files.h"
#include "monitor/settings/online_settings.h"

namespace kavalon::ostrel {

class EngineHost;

// What the engines of all scans share: the first scan of all, which reads the settings and loads the data
// file into every engine, and whether that could be done. Safe on any thread, once every engine is built.
class EngineStart {
 public:
  bool EngineUsable() const { return engineUsable_; }

 private:
  friend class EngineHost;
  std::once_flag firstScan_;
  std::vector<EngineHost*> engines_;
  std::atomic<bool> engineUsable_ = true;
};

class EngineHost {
 public:
  EngineHost(Machine& machine, Dos& dos, const std::string& installDirectory, SettingsStore& settings,
             Alerts& alerts, FindingOperations& findings, EngineStart& start);

  // Comes before every scan. The first call of all reads OSTREL.INI and loads the data file into every
  // engine, so that what becomes of the file afterwards changes no scan. False when it could not be loaded,
  // which the user is told once.
  bool PrepareScan();

  Engine& TheEngine() { return engine_; }
  DiskOperations& Disks() { return disks_; }
  MonitorFileOperations& Files() { return files_; }

 private:
  void LoadData();

  std::string installDirectory_;
  SettingsStore& settings_;
  Alerts& alerts_;

  BiosDiskOperations disks_;
  MonitorFileOperations files_;
  MachineMemoryOperations memory_;
  VirusData data_;
  EngineSettings engineSettings_;
  ScanState scan_;
  TraceState trace_;
  MacroState macro_;
  Engine engine_;

  EngineStart& start_;
};

}  // namespace kavalon::ostrel
