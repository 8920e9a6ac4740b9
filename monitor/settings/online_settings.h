// The monitor's settings, and the two ways in which they change: OSTREL.INI and the settings block.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/ini.h"
#include "monitor/protocol.h"
#include "platform/dos/dos.h"

namespace kavalon::ostrel {

enum Operation { OPERATION_CURE = 1, OPERATION_DENY_ACCESS = 2 };

constexpr int32_t KILOBYTE = 1024;

struct OnlineSettings {
  bool prompt = true;
  Operation operation = OPERATION_CURE;
  bool generateReport = true;
  int32_t logSizeLimit = 100 * KILOBYTE;
  std::string logFileName;
  std::string backupFileName;
};

// The directory that SYSTEM.INI loads the monitor from, with its backslash; empty when it does not.
std::string FindInstallDirectory(Dos& dos);

// Safe on any thread, also while a scan waits for the user. A change is seen whole or not at all.
class SettingsStore {
 public:
  // The Dos is the store's own, because a change may come in the middle of a scan.
  SettingsStore(std::unique_ptr<Dos> dos, std::string installDirectory);

  OnlineSettings Current() const;
  bool IsLogFile(std::string_view fullPath) const;

  // What the file does not set stays as it is. False when there is no file.
  bool ReadOnlineIni();
  void Apply(const OnlineSettingsBlock& block);
  // Until the settings are read or received again.
  void StopGeneratingReport();

 private:
  void InitMonitorPaths();
  void ApplyOnlineKey(const IniLine& line);
  void ApplyReportKey(const IniLine& line);
  void SetMonitorLogNames(std::string_view value);

  const std::string installDirectory_;
  mutable std::mutex mutex_;
  std::unique_ptr<Dos> dos_;
  OnlineSettings settings_;
};

}  // namespace kavalon::ostrel
