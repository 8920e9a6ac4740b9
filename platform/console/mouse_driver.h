// The DOS mouse driver: a position in its own coordinates, a text pointer and an event handler.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/console/input.h"
#include "platform/console/screen.h"

namespace kavalon {

constexpr int MOUSE_MOVED = 1;
constexpr int MOUSE_LEFT_PRESSED = 2;
constexpr int MOUSE_LEFT_RELEASED = 4;
constexpr int MOUSE_RIGHT_PRESSED = 8;
constexpr int MOUSE_RIGHT_RELEASED = 16;

struct MouseEvent {
  int mask = 0;  // what happened
  int buttons = 0;
  int x = 0;
  int y = 0;
};

// The ranges are spread over the screen's cells. After a reset a cell is 8 units wide and high.
class MouseDriver {
 public:
  using Handler = std::function<void(const MouseEvent&)>;

  explicit MouseDriver(Screen& screen) : screen_(screen) {}

  // Hides the pointer, removes the handler and restores the ranges.
  void Reset();
  // The text pointer first appears where the mouse is first reported.
  void ShowPointer(bool visible);
  void MouseSetPosition(int x, int y);
  void MouseSetXRange(int minimum, int maximum);
  void MouseSetYRange(int minimum, int maximum);
  void MouseSetEventHandler(int mask, Handler handler);
  // The position and the buttons, with the mask of the last event.
  const MouseEvent& State() const { return state_; }

  // From the console: the mouse has done this. Calls the handler.
  void Report(const MouseReport& report);

 private:
  struct Range {
    int minimum = 0;
    int maximum = 0;
  };
  static constexpr int UNITS_PER_CELL = 8;
  static constexpr Range TEXT_X_RANGE = {0, (SCREEN_COLUMNS - 1) * UNITS_PER_CELL};
  static constexpr Range TEXT_Y_RANGE = {0, (SCREEN_ROWS - 1) * UNITS_PER_CELL};

  Screen& screen_;
  MouseEvent state_;
  Range xRange_ = TEXT_X_RANGE;
  Range yRange_ = TEXT_Y_RANGE;
  std::optional<CellPosition> reportedCell_;
  bool pointerVisible_ = false;
  int handlerMask_ = 0;
  Handler handler_;
};

}  // namespace kavalon
