/*
 * Turns reports that name a screen cell into driver coordinates and event bits, and calls the
 * handler when its mask asks for one of them. The last buttons and cell are kept, so that the next
 * report can be compared with them.
 */
#include "platform/console/mouse_driver.h"

#include <algorithm>
#include <utility>

namespace kavalon {
namespace {

int ButtonEvents(int before, int now, int button, int pressed, int released) {
  if (((before ^ now) & button) == 0) return 0;
  return now & button ? pressed : released;
}

}  // namespace

void MouseDriver::Reset() {
  state_ = {};
  xRange_ = TEXT_X_RANGE;
  yRange_ = TEXT_Y_RANGE;
  MouseSetEventHandler(0, nullptr);
  ShowPointer(false);
}

void MouseDriver::ShowPointer(bool visible) {
  pointerVisible_ = visible;
  // The optional is still empty before the first report, so showing the pointer then marks no
  // cell; Report fills it in later.
  screen_.pointer = visible ? reportedCell_ : std::nullopt;
}

void MouseDriver::MouseSetPosition(int x, int y) {
  state_.x = std::clamp(x, xRange_.minimum, xRange_.maximum);
  state_.y = std::clamp(y, yRange_.minimum, yRange_.maximum);
}

void MouseDriver::MouseSetXRange(int minimum, int maximum) {
  // An inverted range shrinks to its minimum, since std::clamp needs minimum <= maximum.
  xRange_ = {minimum, std::max(minimum, maximum)};
}

void MouseDriver::MouseSetYRange(int minimum, int maximum) {
  yRange_ = {minimum, std::max(minimum, maximum)};
}

void MouseDriver::MouseSetEventHandler(int mask, Handler handler) {
  handlerMask_ = mask;
  handler_ = std::move(handler);
}

void MouseDriver::Report(const MouseReport& report) {
  const auto spread = [](Range range, int cell, int lastCell) {
    // Multiplies first, as integer division would lose the fraction: column 10 in 0 to 632 gives
    // 632 * 10 / 79 = 80.
    return range.minimum + (range.maximum - range.minimum) * cell / lastCell;
  };
  MouseSetPosition(spread(xRange_, report.cell.column, WHOLE_SCREEN.right),
                   spread(yRange_, report.cell.row, WHOLE_SCREEN.bottom));
  // Must come before the old buttons and cell are overwritten below. An empty reportedCell_ equals
  // no cell, so the first report counts as a move.
  state_.mask =
      (reportedCell_ == report.cell ? 0 : MOUSE_MOVED) |
      ButtonEvents(state_.buttons, report.buttons, LEFT_BUTTON, MOUSE_LEFT_PRESSED, MOUSE_LEFT_RELEASED) |
      ButtonEvents(state_.buttons, report.buttons, RIGHT_BUTTON, MOUSE_RIGHT_PRESSED, MOUSE_RIGHT_RELEASED);
  state_.buttons = report.buttons;
  reportedCell_ = report.cell;
  if (pointerVisible_) screen_.pointer = report.cell;
  if (handler_ && (state_.mask & handlerMask_)) handler_(state_);
}

}  // namespace kavalon
