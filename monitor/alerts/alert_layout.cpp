/*
 * Works out the size of an alert from its text and buttons and draws it centred on the screen.
 * LayoutAlert breaks the text into lines, has BoxAround measure them, and then paints from back to
 * front: frame, title, text, buttons. Rows and columns count from zero.
 */
#include "monitor/alerts/alert_layout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"

namespace kavalon::ostrel {
namespace {

constexpr std::string_view TITLE = "\xB4 Kavalon - Ostrel ver. 6.0. \xC3";
constexpr std::string_view STOP_NOTICE = "Ostrel will stop as soon as this alert is answered.";
constexpr int STOP_NOTICE_ROW = SCREEN_ROWS - 1;

constexpr size_t LONGEST_LINE = 60;
constexpr size_t MOST_LINES = 10;
constexpr int TEXT_MARGIN = 4;
constexpr int BUTTONS_MARGIN = 3;
constexpr int BUTTON_GAP = 2;
// One row for the frame and one blank, both above and below the text.
constexpr int ROWS_AROUND_TEXT = 2;
// A blank row and the buttons themselves.
constexpr int BUTTON_ROWS = 2;

// Text-mode colour numbers. Those above 7 are bright and serve here as foreground only.
enum Colour { BLACK = 0, BLUE = 1, CYAN = 3, LIGHT_CYAN = 11, WHITE = 15 };

// Double verticals and single horizontals.
enum FrameCharacter : char {
  TOP_LEFT = '\xD6',
  TOP_RIGHT = '\xB7',
  BOTTOM_LEFT = '\xD3',
  BOTTOM_RIGHT = '\xBD',
  HORIZONTAL = '\xC4',
  VERTICAL = '\xBA',
};

struct Box {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;

  int ColumnToCentre(size_t length) const { return left + (width - static_cast<int>(length)) / 2; }
};

// Lines are cut at 60 characters without regard to words: 130 characters give 60, 60 and 10. An
// empty paragraph gives no line, so a blank row takes a paragraph of one space. The lines are
// views and own no text.
std::vector<std::string_view> BreakIntoLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (const std::string_view paragraph : Split(text, '\n')) {
    for (size_t at = 0; at < paragraph.size() && lines.size() < MOST_LINES; at += LONGEST_LINE) {
      lines.push_back(paragraph.substr(at, LONGEST_LINE));
    }
  }
  return lines;
}

Box BoxAround(const std::vector<std::string_view>& lines, int buttonsWidth) {
  size_t content = TITLE.size();
  for (const std::string_view line : lines) content = std::max(content, line.size());
  int width = static_cast<int>(content) + 2 * TEXT_MARGIN;
  // Three buttons of 13 take 3 * (13 + 2) = 45 columns. A text no wider than the title's 30 gives
  // a width of 38, which is too narrow, so the box becomes 45 + 6 = 51 wide.
  if (buttonsWidth >= width) width = buttonsWidth + 2 * BUTTONS_MARGIN;
  const int height =
      static_cast<int>(lines.size()) + 2 * ROWS_AROUND_TEXT + (buttonsWidth > 0 ? BUTTON_ROWS : 0);
  return {(SCREEN_ROWS - height) / 2, (SCREEN_COLUMNS - width) / 2, height, width};
}

void DrawAlertFrame(MessageScreen& screen, const Box& box) {
  const auto drawRow = [&](int row, char left, char middle, char right) {
    screen.AlertTextOut(left + std::string(box.width - 2, middle) + right, box.left, row, WHITE, BLUE);
  };
  const int bottom = box.top + box.height - 1;
  drawRow(box.top, TOP_LEFT, HORIZONTAL, TOP_RIGHT);
  for (int row = box.top + 1; row < bottom; ++row) {
    drawRow(row, VERTICAL, ' ', VERTICAL);
    screen.AlertTextOut(std::string(box.width - 2, ' '), box.left + 1, row, BLUE, BLUE);
  }
  drawRow(bottom, BOTTOM_LEFT, HORIZONTAL, BOTTOM_RIGHT);
}

void DrawButtons(MessageScreen& screen, std::span<const std::string_view> buttons, int column, int row) {
  for (const std::string_view button : buttons) {
    screen.AlertTextOut(button, column, row, BLACK, CYAN);
    // Paints the start of the button again up to its first letter, to make the key stand out. For
    // four blanks and "Clean" that is five characters, and the blanks look the same in either
    // foreground.
    screen.AlertTextOut(button.substr(0, button.find_first_not_of(' ') + 1), column, row, WHITE, CYAN);
    column += static_cast<int>(button.size()) + BUTTON_GAP;
  }
}

}  // namespace

void LayoutAlert(MessageScreen& screen, std::string_view text, std::span<const std::string_view> buttons) {
  const std::vector<std::string_view> lines = BreakIntoLines(text);
  // The gap after the last button is counted too. The test for no buttons must come before
  // front().
  const size_t buttonsWidth = buttons.empty() ? 0 : buttons.size() * (buttons.front().size() + BUTTON_GAP);
  const Box box = BoxAround(lines, static_cast<int>(buttonsWidth));

  DrawAlertFrame(screen, box);
  screen.AlertTextOut(TITLE, box.ColumnToCentre(TITLE.size()), box.top, WHITE, BLUE);
  int row = box.top + ROWS_AROUND_TEXT;
  for (const std::string_view line : lines) {
    screen.AlertTextOut(line, box.ColumnToCentre(line.size()), row++, LIGHT_CYAN, BLUE);
  }
  // After the loop `row` is the blank row below the text. With three lines the text fills rows 2
  // to 4 of the box, the buttons row 6 and the bottom edge row 8.
  DrawButtons(screen, buttons, box.ColumnToCentre(buttonsWidth), row + 1);
}

void DrawStopNotice(MessageScreen& screen) {
  screen.AlertTextOut(STOP_NOTICE, (SCREEN_COLUMNS - static_cast<int>(STOP_NOTICE.size())) / 2,
                      STOP_NOTICE_ROW, WHITE, BLACK);
}

}  // namespace kavalon::ostrel
