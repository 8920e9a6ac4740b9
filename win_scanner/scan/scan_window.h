// What a running scan and the window that shows it share. The scan runs on the window's own thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavalon::mirrow {

constexpr std::string_view SCANNING_COMPLETED = "----( Scanning Completed )----";
constexpr std::string_view SCANNING_INTERRUPTED = "----( Scanning Interrupted )----";

enum ScanMessage {
  WM_SCAN_START = 888,          // the window posts this to itself
  WM_SCAN_ADD_ROW = 889,        // lists eventFile, eventVirus and actionText
  WM_SCAN_VIRUS_ALERT = 890,    // shows eventFile and eventVirus; wParam 1 asks for alertAnswer, 0 only tells
  WM_SCAN_DROPPER_ALERT = 891,  // shows dropperText and asks for dropperAnswer
  WM_SCAN_MODIFIED_ALERT = 892,  // shows modifiedText and asks for modifiedAnswer
};

enum class AlertAnswer { IGNORE = 0, CURE = 1 };
enum class DropperAnswer { DELETE = 1, RENAME = 2 };
enum class ModifiedAnswer { RECONSTRUCT = 1, UPDATE = 2, IGNORE = 3 };

// One scan's state. Texts are in the ANSI code page.
struct ScanRunState {
  // Counted by the scan.
  int32_t totalFiles = 0;
  int32_t infected = 0;
  int32_t cured = 0;
  int32_t modified = 0;
  int32_t reconstructed = 0;

  // The file being scanned, and the most recent event.
  std::string progressPath;
  std::string eventFile;
  std::string eventVirus;
  std::string actionText;
  // The window makes it SCANNING_INTERRUPTED on Cancel; so does a scan that cannot start.
  std::string completionText{SCANNING_COMPLETED};

  // Set by the window's buttons. The scan clears a skip flag once it has obeyed it.
  bool cancel = false;
  bool skipFiles = false;
  bool skipSubdirectories = false;
  bool skipDirectory = false;

  // An alert closed without a button leaves its answer as it is. The scan presets the first two before it
  // asks. The answer about a modified program stays from one question to the next, and is Reconstruct
  // before the first.
  std::string dropperText;
  std::string modifiedText;
  AlertAnswer alertAnswer = AlertAnswer::IGNORE;
  DropperAnswer dropperAnswer = DropperAnswer::RENAME;
  ModifiedAnswer modifiedAnswer = ModifiedAnswer::RECONSTRUCT;

  // The sum of the four event counters when the last row was added.
  int32_t shownSum = 0;
};

class ScanWindow {
 public:
  virtual ~ScanWindow() = default;

  // Lets the window paint and see its buttons. Cheap enough to call for every directory entry.
  virtual void PumpScanMessage() = 0;
  // Takes note of the progress path, the counters and the last event. UpdateScanProgress calls it.
  virtual void ShowProgress() = 0;
  // Returns once the message is handled: for an alert, when the user has answered.
  virtual void SendScanMessage(ScanMessage message, int wParam) = 0;
  // A message box with the warning icon and the default caption.
  virtual void ShowWarning(std::string_view text) = 0;
};

// Called before each file and once after the walk, so an event is listed when its file is done with.
inline void UpdateScanProgress(ScanRunState& run, ScanWindow& window) {
  window.ShowProgress();
  const int32_t sum = run.infected + run.cured + run.modified + run.reconstructed;
  if (sum != run.shownSum) {
    run.shownSum = sum;
    window.SendScanMessage(WM_SCAN_ADD_ROW, 0);
  }
  window.PumpScanMessage();
}

}  // namespace kavalon::mirrow
