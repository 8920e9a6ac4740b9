// The monitored files that are open for writing or execution, and so are scanned again at their close.
// Safe on any thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/vmm/file_system_hook.h"

namespace kavalon::ostrel {

struct OpenFile {
  // The file that an open of the path reaches: by its host identity where the open has a file served, since
  // the file may have other names.
  static OpenFile Of(std::string path, int servedFile);

  std::string path;
  std::string laneKey;  // of the lane that scans the file
};

class OpenFileTable {
 public:
  void RememberOpenFile(SystemFileNumber sfn, OpenFile file);
  // Gives what was remembered, if anything.
  std::optional<OpenFile> ForgetOpenFile(SystemFileNumber sfn);
  // By that path, or by any other name of the same file.
  bool IsOpen(const OpenFile& file) const;
  // A close reaches the hook a moment after its program has gone on, so this waits that long. False when the
  // file stays open.
  bool AwaitLastClose(const OpenFile& file) const;

 private:
  bool Holds(const OpenFile& file) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable closed_;
  std::unordered_map<SystemFileNumber, OpenFile> files_;
};

}  // namespace kavalon::ostrel
