// How the monitor talks to the user: it takes over the screen until a key answers. Alerts come on the screen
// one at a time, in the order in which they were raised, and are shown by a thread of their own. Safe on any
// thread. Texts are in the OEM code page.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/vmm/file_system_hook.h"
#include "platform/vmm/message_screen.h"

namespace kavalon::ostrel {

enum AlertButtonMode { ALERT_NO_BUTTONS = 0, ALERT_THREE_BUTTONS = 3, ALERT_TWO_BUTTONS = 4 };
enum AlertAnswer { ANSWER_NONE = -1, ANSWER_IGNORE = 2, ANSWER_CLEAN = 6, ANSWER_DENY_ACCESS = 7 };

struct AlertOutcome {
  AlertAnswer alertAnswer = ANSWER_NONE;
  // Nobody was there, or the one who asked stopped waiting: the answer is Deny Access, or Ignore where that
  // is not offered.
  bool unattended = false;
  // The one who asked stopped waiting, and the question was taken back.
  bool withdrawn = false;
};

class Alerts {
 public:
  explicit Alerts(MessageScreen& screen) : screen_(screen) {}
  // Whatever has not been shown yet is shown first.
  ~Alerts();
  Alerts(const Alerts&) = delete;
  Alerts& operator=(const Alerts&) = delete;

  // Returns when the user has answered. When `interrupted` says that the caller no longer waits, the question
  // is taken back and the answer is that of nobody there.
  AlertOutcome ShowMonitorAlert(std::string_view text, AlertButtonMode mode,
                                const std::function<bool()>& interrupted = NeverInterrupted);
  // A notice asks for nothing, so nobody waits for it: it stays on the screen until a key.
  void ShowNotice(std::string_view text);
  // A question has been asked, and not yet answered.
  bool QuestionWaits() const { return questions_ > 0; }
  // Returns when every alert raised so far has been seen.
  void AwaitAllSeen();
  // The monitor has been told to stop, and will once the alert on screen is answered.
  void NoteStopPending() { stopPending_ = true; }

 private:
  struct Alert {
    std::string text;
    AlertButtonMode mode = ALERT_NO_BUTTONS;
    std::atomic<bool> withdrawn = false;
    std::optional<AlertOutcome> outcome;  // under the mutex
  };

  std::shared_ptr<Alert> Raise(std::string_view text, AlertButtonMode mode);
  AlertOutcome AwaitAnswer(const std::shared_ptr<Alert>& alert, const std::function<bool()>& interrupted);
  void ShowInTurn();
  AlertOutcome Show(const Alert& alert);
  std::optional<AlertAnswer> AskOnScreen(const Alert& alert);

  MessageScreen& screen_;
  std::atomic<bool> stopPending_ = false;
  std::atomic<int> questions_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  // The first is the one on the screen.
  std::deque<std::shared_ptr<Alert>> alerts_;
  bool ending_ = false;
  // Started by the first alert, since a program's threads are started once it has set its signals aside.
  std::thread shower_;
};

// A long path in the screen's code page, and short enough to leave room for what is said about it.
std::string PathOnScreen(std::string_view path);

}  // namespace kavalon::ostrel
