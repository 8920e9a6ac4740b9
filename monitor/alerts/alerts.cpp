/*
 * Queues alerts and shows them one at a time on a thread of its own. Raise appends an alert and
 * starts the thread if need be; ShowInTurn shows the front one, stores its outcome, removes it and
 * wakes the waiting callers. ShowMonitorAlert waits for that outcome, while ShowNotice returns at
 * once. mutex_ guards the queue and the outcomes, and is released while an alert is on the screen.
 */
#include "monitor/alerts/alerts.h"

#include "base/code_page.h"
#include "base/dos_path.h"
#include "monitor/alerts/alert_layout.h"

namespace kavalon::ostrel {
namespace {

constexpr std::string_view THREE_BUTTONS[] = {"    Clean    ", " Deny Access ", "   Ignore    "};
constexpr std::string_view TWO_BUTTONS[] = {"  Clean ", " Ignore "};

// Scan codes stand for keys, not characters, so the case of the letter plays no part.
enum ScanCode : uint8_t { SCAN_I = 0x17, SCAN_D = 0x20, SCAN_C = 0x2E };

constexpr int LONGEST_PATH_ON_SCREEN = 260;

// How soon an alert that waits shows that the monitor has been told to stop, or goes when it is taken back.
constexpr int LOOK_AGAIN_MILLISECONDS = 200;

// None for a key that leaves the alert waiting.
std::optional<AlertAnswer> AlertKeyboardFilter(AlertButtonMode mode, uint8_t scanCode) {
  if (mode == ALERT_NO_BUTTONS) return ANSWER_NONE;
  if (scanCode == SCAN_C) return ANSWER_CLEAN;
  if (scanCode == SCAN_I) return ANSWER_IGNORE;
  // Without a Deny Access button the D key leaves the alert waiting.
  if (scanCode == SCAN_D && mode == ALERT_THREE_BUTTONS) return ANSWER_DENY_ACCESS;
  return std::nullopt;
}

void DrawAlert(MessageScreen& screen, std::string_view text, AlertButtonMode mode) {
  switch (mode) {
    case ALERT_NO_BUTTONS:
      // The single blank between the line breaks keeps an empty row, since the layout drops empty
      // paragraphs.
      return LayoutAlert(screen, std::string(text) + "\n \nPress any key to continue ... ", {});
    case ALERT_THREE_BUTTONS: return LayoutAlert(screen, text, THREE_BUTTONS);
    case ALERT_TWO_BUTTONS: return LayoutAlert(screen, text, TWO_BUTTONS);
  }
}

struct StandingAnswer {
  AlertAnswer answer;
  std::string_view remark;
};

// Denies where the alert offers that, and ignores where the choice is only between cleaning and
// ignoring.
StandingAnswer AnswerWhenUnattended(AlertButtonMode mode) {
  switch (mode) {
    case ALERT_THREE_BUTTONS: return {ANSWER_DENY_ACCESS, " (No terminal to ask on: Deny Access.)"};
    case ALERT_TWO_BUTTONS: return {ANSWER_IGNORE, " (No terminal to ask on: Ignore.)"};
    default: return {ANSWER_NONE, ""};
  }
}

}  // namespace

Alerts::~Alerts() {
  {
    // Under the lock, ending_ cannot change between the shower's test and its wait, where the
    // wake-up would be lost.
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  // No thread exists if no alert was ever raised.
  if (shower_.joinable()) shower_.join();
}

AlertOutcome Alerts::ShowMonitorAlert(std::string_view text, AlertButtonMode mode,
                                      const std::function<bool()>& interrupted) {
  ++questions_;
  const AlertOutcome outcome = AwaitAnswer(Raise(text, mode), interrupted);
  --questions_;
  return outcome;
}

AlertOutcome Alerts::AwaitAnswer(const std::shared_ptr<Alert>& alert,
                                 const std::function<bool()>& interrupted) {
  std::unique_lock lock(mutex_);
  if (AwaitUnlessInterrupted(interrupted, lock, changed_, [&] { return alert->outcome.has_value(); })) {
    return *alert->outcome;
  }
  // One that is on the screen goes when the shower next looks.
  alert->withdrawn = true;
  // The alert is still queued, because its outcome and its removal come under one lock. The front
  // one is left to the shower, which pops the front after showing it; erasing it here would make
  // that pop take the next alert instead.
  if (alert != alerts_.front()) std::erase(alerts_, alert);
  const StandingAnswer standing = AnswerWhenUnattended(alert->mode);
  // The second value marks a standing answer, the third a question that was interrupted.
  return {standing.answer, true, true};
}

void Alerts::ShowNotice(std::string_view text) { Raise(text, ALERT_NO_BUTTONS); }

void Alerts::AwaitAllSeen() {
  std::unique_lock lock(mutex_);
  // An alert leaves the queue only after it has been shown or taken back, so an empty queue means
  // that none is still on the screen.
  changed_.wait(lock, [this] { return alerts_.empty(); });
}

std::shared_ptr<Alerts::Alert> Alerts::Raise(std::string_view text, AlertButtonMode mode) {
  auto alert = std::make_shared<Alert>();
  alert->text = text;
  alert->mode = mode;
  {
    const std::lock_guard lock(mutex_);
    alerts_.push_back(alert);
    // Started under the lock, so that two callers cannot both start it.
    if (!shower_.joinable()) shower_ = std::thread([this] { ShowInTurn(); });
  }
  changed_.notify_all();
  return alert;
}

void Alerts::ShowInTurn() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return ending_ || !alerts_.empty(); });
    // Ending alone does not stop the thread: alerts still queued are shown first, and the
    // destructor waits for them.
    if (alerts_.empty()) return;
    const std::shared_ptr<Alert> alert = alerts_.front();
    lock.unlock();
    const AlertOutcome outcome = Show(*alert);
    lock.lock();
    alert->outcome = outcome;
    alerts_.pop_front();
    changed_.notify_all();
  }
}

AlertOutcome Alerts::Show(const Alert& alert) {
  if (const std::optional<AlertAnswer> answer = AskOnScreen(alert)) return {*answer};
  const StandingAnswer standing = AnswerWhenUnattended(alert.mode);
  // The remark tells the reader which answer was taken in their place.
  if (!alert.withdrawn) screen_.PrintUnseen("Ostrel: " + alert.text + std::string(standing.remark));
  return {standing.answer, true};
}

// None when nobody can answer, or the question has been taken back.
std::optional<AlertAnswer> Alerts::AskOnScreen(const Alert& alert) {
  if (alert.withdrawn || !screen_.BeginAlertScreen()) return std::nullopt;
  DrawAlert(screen_, alert.text, alert.mode);
  std::optional<AlertAnswer> answer;
  bool stopShown = false;
  while (!answer && !alert.withdrawn) {
    const MessageScreen::KeyWait wait = screen_.WaitForScanCode(LOOK_AGAIN_MILLISECONDS);
    // Leaves `answer` empty, so Show falls back on the standing answer; the alert screen is still
    // ended below.
    if (wait.terminalGone) break;
    if (stopPending_ && !stopShown) {
      DrawStopNotice(screen_);
      stopShown = true;
    }
    if (wait.scanCode) answer = AlertKeyboardFilter(alert.mode, *wait.scanCode);
  }
  screen_.EndAlertScreen();
  // A key pressed just as the question was taken back does not count.
  return alert.withdrawn ? std::nullopt : answer;
}

std::string PathOnScreen(std::string_view path) {
  // Shortened first, then converted in place byte for byte, so the length stays. A path of 260
  // characters by itself fills five lines of 60.
  std::string text = ShortenPath(path, LONGEST_PATH_ON_SCREEN);
  for (char& character : text) {
    const char32_t meant = ToUnicode(CodePage::ANSI, character);
    // A character that the OEM code page lacks becomes a question mark.
    character = static_cast<char>(FromUnicode(CodePage::OEM, meant).value_or('?'));
  }
  return text;
}

}  // namespace kavalon::ostrel
