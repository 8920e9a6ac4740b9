// What one scan has to itself, so that scans of different files can run side by side: a Dos and an engine of
// its own. Used by one scan at a time, in a turn of the scan semaphore.
#pragma once

#include <memory>
#include <string>

#include "monitor/scan/diskette_check.h"
#include "monitor/scan/file_scanner.h"

namespace kavalon::ostrel {

struct ScanLane {
  ScanLane(Machine& machine, std::unique_ptr<Dos> ownDos, const std::string& installDirectory,
           SettingsStore& settings, EngineStart& start, Alerts& alerts, const OpenFileTable& openFiles,
           CurePrompt& prompt, EventRecorder& events)
      : dos(std::move(ownDos)),
        files(host, *dos, openFiles, prompt, events),
        host(machine, *dos, installDirectory, settings, alerts, files, start),
        diskettes(host, settings, alerts, events) {}

  std::unique_ptr<Dos> dos;
  FileScanner files;
  EngineHost host;
  DisketteCheck diskettes;
};

}  // namespace kavalon::ostrel
