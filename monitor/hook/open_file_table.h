// The monitored files that are open for writing or execution, and so are scanned again at their close.
// Safe on any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/vmm/file_system_hook.h"

namespace kavalon::ostrel {

class OpenFileTable {
 public:
  void RememberOpenFile(SystemFileNumber sfn, std::string path);
  // Gives the path that was remembered, if any.
  std::optional<std::string> ForgetOpenFile(SystemFileNumber sfn);
  bool IsOpen(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<SystemFileNumber, std::string> paths_;
};

}  // namespace kavalon::ostrel
