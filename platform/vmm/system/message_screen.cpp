#include "platform/vmm/message_screen.h"

#include "base/code_page.h"

namespace kavalon {

bool MessageScreen::BeginAlertScreen() {
  if (!console_.HasTerminal()) return false;
  console_.TheScreen().Reset();
  console_.DiscardTypeAhead();
  return true;
}

void MessageScreen::EndAlertScreen() { console_.Release(); }

void MessageScreen::AlertTextOut(std::string_view text, int column, int row, int foreground, int background) {
  console_.TheScreen().Write(column, row, text, MakeAttribute(foreground, background));
}

std::optional<uint8_t> MessageScreen::WaitForScanCode() {
  while (console_.WaitForInput() != Console::Wait::HOPELESS) {
    if (const std::optional<BiosKey> key = console_.PeekKey()) {
      console_.DiscardWaitingKey();
      return key->scanCode;
    }
  }
  return std::nullopt;
}

void MessageScreen::PrintUnseen(std::string_view text) {
  std::string line;
  for (const char character : text) AppendUtf8(line, character == '\n' ? U' ' : ScreenGlyph(character));
  errors_ << line + '\n' << std::flush;
}

}  // namespace kavalon
