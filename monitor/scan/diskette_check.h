// The check of a diskette's boot sector. Used in a turn of the scan semaphore.
#pragma once

#include <functional>

#include "engine/boot/boot_host.h"
#include "engine/boot/boot_scan.h"
#include "monitor/events/event_recorder.h"
#include "monitor/scan/engine_host.h"

namespace kavalon::ostrel {

class DisketteCheck : public BootOperations {
 public:
  DisketteCheck(EngineHost& host, const SettingsStore& settings, Alerts& alerts, EventRecorder& events)
      : host_(host), settings_(settings), alerts_(alerts), events_(events), telling_(events) {}

  // Cures and records what it finds. A diskette that cannot be read is passed over. `interrupted` tells when
  // the program whose access started the check has stopped waiting, and then takes its question back.
  void CheckDisketteBoot(int drive, const std::function<bool()>& interrupted);

  bool AskVaccinate(const BootInfection& infection) override;

 private:
  bool AskCureOrIgnore(const BootInfection& infection);
  void TellFinding(int drive, const BootPassResult& pass);

  EngineHost& host_;
  const SettingsStore& settings_;
  Alerts& alerts_;
  EventRecorder& events_;
  // From the question, or the finding, to the record.
  EventRecorder::TellingTurn telling_;
  std::function<bool()> interrupted_ = NeverInterrupted;
  bool ignored_ = false;
};

}  // namespace kavalon::ostrel
