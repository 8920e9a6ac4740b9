// Works out what to send to a terminal so that it shows the screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/console/locale_characters.h"
#include "platform/console/screen.h"
#include "platform/console/terminal/abilities.h"

namespace kavalon {

struct TerminalSize {
  int columns = SCREEN_COLUMNS;
  int rows = SCREEN_ROWS;
  bool operator==(const TerminalSize&) const = default;

  bool HoldsScreen() const { return columns >= SCREEN_COLUMNS && rows >= SCREEN_ROWS; }
  // The screen lies in the middle of a larger terminal.
  CellPosition ScreenOrigin() const { return {(columns - SCREEN_COLUMNS) / 2, (rows - SCREEN_ROWS) / 2}; }
};

class Painter {
 public:
  explicit Painter(ColourDepth depth, LocaleCharacters characters = {})
      : depth_(depth), characters_(std::move(characters)) {}

  // Only what has changed since the last call; everything when the size has. A terminal that is too small
  // gets a notice instead.
  std::string Changes(const Screen& screen, TerminalSize size);
  // The terminal no longer shows what was sent.
  void Forget() { size_.reset(); }

 private:
  struct Pen {
    uint32_t foreground = 0;
    uint32_t background = 0;
    bool blinks = false;
    bool operator==(const Pen&) const = default;
  };
  struct Look {
    char32_t character = 0;
    char plain = 0;
    Pen pen;
    bool operator==(const Look&) const = default;
  };

  Look LookOf(const Screen& screen, CellPosition cell) const;
  std::string ChangedCells(const Screen& screen);
  std::string MoveTo(CellPosition cell) const;
  std::string Select(const Pen& pen) const;

  ColourDepth depth_;
  LocaleCharacters characters_;
  std::optional<TerminalSize> size_;
  std::array<std::array<Look, SCREEN_COLUMNS>, SCREEN_ROWS> shown_{};
  std::optional<CellPosition> shownCursor_;
};

}  // namespace kavalon
