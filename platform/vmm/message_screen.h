// Message mode: the text screen that a device takes over to talk to the user, and the keys pressed on it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

#include "platform/console/console.h"
#include "platform/console/locale_characters.h"

namespace kavalon {

// Serves one thread at a time. Texts are in the OEM code page.
class MessageScreen {
 public:
  // `characters` are those of the error stream.
  MessageScreen(Console& console, std::ostream& errors, LocaleCharacters characters = {})
      : console_(console), errors_(errors), characters_(std::move(characters)) {}

  // Clears the screen and drops the keys typed so far. False when there is no terminal.
  bool BeginAlertScreen();
  void EndAlertScreen();
  void AlertTextOut(std::string_view text, int column, int row, int foreground, int background);
  struct KeyWait {
    std::optional<uint8_t> scanCode;  // none when the time was up first
    bool terminalGone = false;
  };
  // Shows the screen and waits for a key, at most that long.
  KeyWait WaitForScanCode(int milliseconds);

  // For a message that nobody has seen: one line on the error stream, its line feeds as blanks.
  void PrintUnseen(std::string_view text);

 private:
  Console& console_;
  std::ostream& errors_;
  LocaleCharacters characters_;
};

}  // namespace kavalon
