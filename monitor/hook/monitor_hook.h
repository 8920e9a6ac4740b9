// Decides which calls of the file system start a scan, and which opens are refused. Safe on any thread.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "monitor/hook/open_file_table.h"
#include "monitor/hook/scan_semaphore.h"
#include "monitor/scan/scan_lane.h"
#include "platform/vmm/file_system_hook.h"

namespace kavalon::ostrel {

class MonitorHook {
 public:
  // A scan runs in one of the lanes, and waits while the alerts ask a question.
  MonitorHook(const std::atomic<bool>& monitoringSuspended, const SettingsStore& settings, const Clock& clock,
              const EngineStart& start, OpenFileTable& openFiles,
              std::span<const std::unique_ptr<ScanLane>> lanes, const Alerts& alerts)
      : monitoringSuspended_(monitoringSuspended),
        settings_(settings),
        clock_(clock),
        start_(start),
        openFiles_(openFiles),
        lanes_(lanes),
        scanSemaphore_(static_cast<int>(lanes.size()), [&alerts] { return alerts.QuestionWaits(); }) {}

  HookResult MonitorFileSystemHook(const FsdFunction& fsdFunction, IoRequest& request);
  // Waits for the running scans, with their alerts. From then on every call is passed on.
  void ShutdownMonitor() { scanSemaphore_.ShutDown(); }

 private:
  struct Diskette {
    std::atomic<bool> beingChecked = false;
    std::atomic<int64_t> quietUntil = INT64_MIN;
  };

  bool IsWatching() const { return !monitoringSuspended_ && start_.EngineUsable(); }
  // None when the file is not watched, and empty for one that is but has no DOS path.
  std::optional<std::string> MonitoredPathOf(const IoRequest& request) const;
  HookResult OnOpen(const FsdFunction& openFile, IoRequest& request);
  void OnCreate(const FsdFunction& createFile, IoRequest& request);
  void OnClose(const FsdFunction& closeFile, const IoRequest& request);
  ScanVerdict ScanFile(const ScanSemaphore::Turn& turn, const OpenFile& file, ScanOccasion occasion,
                       const std::function<bool()>& interrupted, int servedFile = -1);
  void CheckDisketteOnAccess(const IoRequest& request);

  const std::atomic<bool>& monitoringSuspended_;
  const SettingsStore& settings_;
  const Clock& clock_;
  const EngineStart& start_;
  OpenFileTable& openFiles_;
  std::span<const std::unique_ptr<ScanLane>> lanes_;

  ScanSemaphore scanSemaphore_;
  std::atomic<int> fileScansActive_ = 0;
  std::array<Diskette, 2> disketteDrives_;
};

}  // namespace kavalon::ostrel
