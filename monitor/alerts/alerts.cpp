#include "monitor/alerts/alerts.h"

#include "base/code_page.h"
#include "base/dos_path.h"
#include "monitor/alerts/alert_layout.h"

namespace kavalon::ostrel {
namespace {

constexpr std::string_view THREE_BUTTONS[] = {"    Clean    ", " Deny Access ", "   Ignore    "};
constexpr std::string_view TWO_BUTTONS[] = {"  Clean ", " Ignore "};

enum ScanCode : uint8_t { SCAN_I = 0x17, SCAN_D = 0x20, SCAN_C = 0x2E };

constexpr int LONGEST_PATH_ON_SCREEN = 260;

// How soon an alert that waits shows that the monitor has been told to stop.
constexpr int STOP_NOTICE_MILLISECONDS = 200;

// None for a key that leaves the alert waiting.
std::optional<AlertAnswer> AlertKeyboardFilter(AlertButtonMode mode, uint8_t scanCode) {
  if (mode == ALERT_NO_BUTTONS) return ANSWER_NONE;
  if (scanCode == SCAN_C) return ANSWER_CLEAN;
  if (scanCode == SCAN_I) return ANSWER_IGNORE;
  if (scanCode == SCAN_D && mode == ALERT_THREE_BUTTONS) return ANSWER_DENY_ACCESS;
  return std::nullopt;
}

void DrawAlert(MessageScreen& screen, std::string_view text, AlertButtonMode mode) {
  switch (mode) {
    case ALERT_NO_BUTTONS:
      return LayoutAlert(screen, std::string(text) + "\n \nPress any key to continue ... ", {});
    case ALERT_THREE_BUTTONS: return LayoutAlert(screen, text, THREE_BUTTONS);
    case ALERT_TWO_BUTTONS: return LayoutAlert(screen, text, TWO_BUTTONS);
  }
}

struct StandingAnswer {
  AlertAnswer answer;
  std::string_view remark;
};

StandingAnswer AnswerWhenUnattended(AlertButtonMode mode) {
  switch (mode) {
    case ALERT_THREE_BUTTONS: return {ANSWER_DENY_ACCESS, " (No terminal to ask on: Deny Access.)"};
    case ALERT_TWO_BUTTONS: return {ANSWER_IGNORE, " (No terminal to ask on: Ignore.)"};
    default: return {ANSWER_NONE, ""};
  }
}

}  // namespace

AlertOutcome Alerts::ShowMonitorAlert(std::string_view text, AlertButtonMode mode) {
  if (const std::optional<AlertAnswer> answer = AskOnScreen(text, mode)) return {*answer};
  const StandingAnswer standing = AnswerWhenUnattended(mode);
  screen_.PrintUnseen("Ostrel: " + std::string(text).append(standing.remark));
  return {standing.answer, true};
}

std::optional<AlertAnswer> Alerts::AskOnScreen(std::string_view text, AlertButtonMode mode) {
  if (!screen_.BeginAlertScreen()) return std::nullopt;
  DrawAlert(screen_, text, mode);
  std::optional<AlertAnswer> answer;
  bool stopShown = false;
  while (!answer) {
    const MessageScreen::KeyWait wait = screen_.WaitForScanCode(STOP_NOTICE_MILLISECONDS);
    if (wait.terminalGone) break;
    if (stopPending_ && !stopShown) {
      DrawStopNotice(screen_);
      stopShown = true;
    }
    if (wait.scanCode) answer = AlertKeyboardFilter(mode, *wait.scanCode);
  }
  screen_.EndAlertScreen();
  return answer;
}

std::string PathOnScreen(std::string_view path) {
  std::string text = ShortenPath(path, LONGEST_PATH_ON_SCREEN);
  for (char& character : text) {
    const char32_t meant = ToUnicode(CodePage::ANSI, character);
    character = static_cast<char>(FromUnicode(CodePage::OEM, meant).value_or('?'));
  }
  return text;
}

}  // namespace kavalon::ostrel
