// Decides which calls of the file system start a scan, and which opens are refused. Safe on any thread.
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>

#include "monitor/hook/open_file_table.h"
#include "monitor/hook/scan_semaphore.h"
#include "monitor/scan/diskette_check.h"
#include "monitor/scan/file_scanner.h"
#include "platform/vmm/file_system_hook.h"

namespace kavalon::ostrel {

class MonitorHook {
 public:
  MonitorHook(const std::atomic<bool>& monitoringSuspended, const SettingsStore& settings, const Clock& clock,
              const EngineHost& host, OpenFileTable& openFiles, FileScanner& files, DisketteCheck& diskettes)
      : monitoringSuspended_(monitoringSuspended),
        settings_(settings),
        clock_(clock),
        host_(host),
        openFiles_(openFiles),
        files_(files),
        diskettes_(diskettes) {}

  HookResult MonitorFileSystemHook(const FsdFunction& fsdFunction, IoRequest& request);
  // Waits for the running scan, with its alert. From then on every call is passed on.
  void ShutdownMonitor() { scanSemaphore_.ShutDown(); }

 private:
  struct Diskette {
    std::atomic<bool> beingChecked = false;
    std::atomic<int64_t> quietUntil = INT64_MIN;
  };

  bool IsWatching() const { return !monitoringSuspended_ && host_.EngineUsable(); }
  // None when the file is not watched, and empty for one that is but has no DOS path.
  std::optional<std::string> MonitoredPathOf(const IoRequest& request) const;
  HookResult OnOpen(const FsdFunction& openFile, IoRequest& request);
  void OnCreate(const FsdFunction& createFile, IoRequest& request);
  void OnClose(const FsdFunction& closeFile, const IoRequest& request);
  ScanVerdict ScanFile(const std::string& path, ScanOccasion occasion,
                       const std::function<bool()>& interrupted, int servedFile = -1);
  void CheckDisketteOnAccess(const IoRequest& request);

  const std::atomic<bool>& monitoringSuspended_;
  const SettingsStore& settings_;
  const Clock& clock_;
  const EngineHost& host_;
  OpenFileTable& openFiles_;
  FileScanner& files_;
  DisketteCheck& diskettes_;

  ScanSemaphore scanSemaphore_;
  std::atomic<bool> fileScanActive_ = false;
  std::array<Diskette, 2> disketteDrives_;
};

}  // namespace kavalon::ostrel
