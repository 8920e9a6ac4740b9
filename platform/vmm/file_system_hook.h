// What a file-system API hook sees of the calls that programs make on the machine's drives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vmm/long_wait.h"

namespace kavalon {

enum IfsFunction { IFSFN_OTHER = 0, IFSFN_CLOSE = 11, IFSFN_FLUSH = 34, IFSFN_OPEN = 36 };

// Tells one open file from all others that are open at the same time.
using SystemFileNumber = uint64_t;

// For a wait that nothing can interrupt.
inline bool NeverInterrupted() { return false; }

struct IoRequest {
  IfsFunction function = IFSFN_OTHER;
  int drive = 0;
  // For an open it is set by the file system's function, when that succeeds.
  SystemFileNumber sfn = 0;

  // The rest is for an open.
  bool readOnly = true;  // neither for writing nor for execution
  // There is no such file yet. Its directory is locked meanwhile, so the hook must not wait.
  bool creates = false;
  std::string_view fileName;
  // The file's other names in the drive, and for a link that is shown as the file that it leads to, that
  // file's own name. A program may mean any of them: one that opens the file again from a descriptor names
  // none.
  std::vector<std::string> otherNames;
  // The DOS path, or none for a file that has none. It takes time to find. Once it has been asked for, the
  // open succeeds only if it is still that file's path.
  std::function<std::optional<std::string>()> path;
  // The file itself, already open beneath with the program's access (but not yet emptied), or -1 where the
  // file system has none to give. Every read and write of this open is served from this descriptor, so it is
  // what a scan must read, and a cure must change: the name may lead to another file a moment later, and
  // to look it up again would scan that one instead. For a file that the open creates, it is there once the
  // file system's function has made the file. Good until the hook returns.
  // For a close, the descriptor that the program read and wrote through, good until the function is called.
  int servedFile = -1;

  // Whether the program has stopped waiting for the call: it is ending, killed or by a signal that it does
  // not catch, and cannot until the call is answered. Cheap enough to ask again and again while waiting.
  std::function<bool()> interrupted = NeverInterrupted;
};

// Carries the call out. For a close this also lets the program go on.
using FsdFunction = std::function<bool()>;

// An interrupted call is not carried out, and the program is told so.
enum HookResult { HOOK_PASSED_ON = 0, HOOK_INTERRUPTED = 1, HOOK_ACCESS_DENIED = 5 };

// Runs on many threads at once, and may wait as long as it likes without holding up other calls, as long as
// each wait ends when the call is interrupted. It calls the function once, unless it refuses an open or the
// call is interrupted. Calls made through the machine's own Dos never reach it.
// Only image drives report calls other than opens and closes: a folder has no sectors to look after.
using FileSystemApiHook = std::function<HookResult(const FsdFunction&, IoRequest&)>;

// Waits, with the lock held around the test, until `ready` holds (true) or the call is interrupted (false),
// as an IoRequest tells.
// Whoever makes `ready` hold notifies the condition.
template <typename Predicate>
bool AwaitUnlessInterrupted(const std::function<bool()>& interrupted, std::unique_lock<std::mutex>& lock,
                            std::condition_variable& condition, Predicate ready) {
  // The file system learns of an interrupt in a thread of its own, which cannot reach this condition.
  constexpr std::chrono::milliseconds LOOK_AGAIN_AFTER{20};
  if (ready()) return true;
  // The mount may add a thread for the wait, which is not done with the lock held.
  lock.unlock();
  const vmm::LongWait waiting;
  lock.lock();
  while (!condition.wait_for(lock, LOOK_AGAIN_AFTER, ready)) {
    if (interrupted()) return false;
  }
  return true;
}

}  // namespace kavalon
