#include "dos_scanner/system/critical_errors.h"

#include "engine/boot/disk_errors.h"
#include "textui/windows/frames.h"

namespace kavalon::tarnby {
namespace {

constexpr CellArea PROMPT_AREA = {.left = 20, .top = 7, .right = 60, .bottom = 12};
constexpr WindowPlace PROMPT_PLACE = {.top = 7, .left = 20, .height = 6, .width = 41};

char ReadAnswer(TextUi& ui) {
  for (;;) {
    const int key = UpperCaseKey(GetKey(ui));
    if (key == KEY_ESC) return 'A';
    if (key == 'A' || key == 'R' || key == 'I') return static_cast<char>(key);
  }
}

}  // namespace

void CriticalErrors::Install() {
  dos_.SetCriticalErrorHandler([this](CriticalError error) { return CriticalErrorHandler(error); });
}

CriticalErrorAnswer CriticalErrors::CriticalErrorHandler(CriticalError error) {
  if (ui_.console.Interrupted()) return CriticalErrorAnswer::IGNORE;
  const std::string text = CriticalErrorText(error.code, error.drive);
  const char answer = CriticalErrorPrompt(text);
  if (answer == 'A' && !ui_.console.Interrupted()) {
    abortedBy_ = text;
    ui_.console.Interrupt();
  }
  return answer == 'R' ? CriticalErrorAnswer::RETRY : CriticalErrorAnswer::IGNORE;
}

char CriticalErrors::CriticalErrorPrompt(std::string_view text) {
  if (criticalErrorAutoAnswer_ != '\0') return criticalErrorAutoAnswer_;
  const uint8_t attribute = ui_.colours.criticalError;
  const SavedCells criticalErrorScreenSave = SaveRegion(ui_, PROMPT_AREA);
  FillRegion(ui_, PROMPT_AREA, {' ', attribute});
  DrawFrame(ui_, PROMPT_PLACE, ui_.colours.messageBox.frameStyle, attribute);
  WriteScreenText(ui_, SCREEN_COLUMNS / 2 - static_cast<int>(text.size()) / 2, 9, text, attribute);
  WriteScreenText(ui_, 27, 10, "(A)bort, (R)etry, (I)gnore", attribute);
  const char answer = ReadAnswer(ui_);
  RestoreRegion(ui_, criticalErrorScreenSave);
  return answer;
}

}  // namespace kavalon::tarnby
