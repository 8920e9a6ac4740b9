// How the monitor talks to the user: it takes over the screen until a key answers. Used under the scan
// semaphore. Texts are in the OEM code page.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vmm/message_screen.h"

namespace kavalon::ostrel {

enum AlertButtonMode { ALERT_NO_BUTTONS = 0, ALERT_THREE_BUTTONS = 3, ALERT_TWO_BUTTONS = 4 };
enum AlertAnswer { ANSWER_NONE = -1, ANSWER_IGNORE = 2, ANSWER_CLEAN = 6, ANSWER_DENY_ACCESS = 7 };

struct AlertOutcome {
  AlertAnswer alertAnswer = ANSWER_NONE;
  // Nobody was there: the answer is Deny Access, or Ignore where that is not offered.
  bool unattended = false;
};

class Alerts {
 public:
  explicit Alerts(MessageScreen& screen) : screen_(screen) {}

  AlertOutcome ShowMonitorAlert(std::string_view text, AlertButtonMode mode);
  void ShowNotice(std::string_view text) { ShowMonitorAlert(text, ALERT_NO_BUTTONS); }
  // The monitor has been told to stop, and will once the alert on screen is answered. Safe on any thread.
  void NoteStopPending() { stopPending_ = true; }

 private:
  std::optional<AlertAnswer> AskOnScreen(std::string_view text, AlertButtonMode mode);

  MessageScreen& screen_;
  std::atomic<bool> stopPending_ = false;
};

// A long path in the screen's code page, and short enough to leave room for what is said about it.
std::string PathOnScreen(std::string_view path);

}  // namespace kavalon::ostrel
