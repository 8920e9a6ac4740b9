/*
 * Plays a scripted user against the console interface and searches the screen for the texts that a
 * test expects. The builder methods append events and actions to one queue, and AwaitInput takes
 * steps from it until an event is ready for the program. Keys typed ahead wait in a second queue,
 * which PollInput empties without touching the script. Once the script has run out, the screens
 * left without an answer are collected, up to a limit that ends the process.
 */
#include "tests/support/console/memory_console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "base/code_page.h"
#include "tests/support/console/screen_text.h"

namespace kavalon {
namespace {

// A program that still asks after this many answers of Esc will never end.
constexpr size_t MOST_UNANSWERED_KEYS = 1000;

// Each name ends in its only '>', so none is the beginning of another and their order does not
// matter. Tab and ShiftTab share a scan code and differ in the character.
constexpr std::pair<std::string_view, BiosKey> NAMED_KEYS[] = {
    {"<Enter>", {'\r', 0x1C}},     {"<Esc>", ESC_KEY},
    {"<Tab>", {'\t', SCAN_TAB}},   {"<ShiftTab>", {0, SCAN_TAB}},
    {"<Backspace>", {'\b', 0x0E}}, {"<Up>", {0, SCAN_UP}},
    {"<Down>", {0, SCAN_DOWN}},    {"<Left>", {0, SCAN_LEFT}},
    {"<Right>", {0, SCAN_RIGHT}},  {"<Home>", {0, SCAN_HOME}},
    {"<End>", {0, SCAN_END}},      {"<PgUp>", {0, SCAN_PGUP}},
    {"<PgDn>", {0, SCAN_PGDN}},    {"<Ins>", {0, SCAN_INS}},
    {"<Del>", {0, SCAN_DEL}},      {"<F1>", {0, SCAN_F1}},
};

// Needs at least one character. A '<' that begins no known name is typed as itself.
BiosKey TakeKey(std::string_view& keys) {
  for (const auto& [name, key] : NAMED_KEYS) {
    if (!keys.starts_with(name)) continue;
    keys.remove_prefix(name.size());
    return key;
  }
  const BiosKey key = KeyOfCharacter(keys.front());
  keys.remove_prefix(1);
  return key;
}

}  // namespace

MemoryConsole& MemoryConsole::Type(std::string_view keys) {
  while (!keys.empty()) script_.emplace_back(TakeKey(keys));
  return *this;
}

MemoryConsole& MemoryConsole::TypeAhead(std::string_view keys) {
  while (!keys.empty()) typedAhead_.emplace_back(TakeKey(keys));
  return *this;
}

MemoryConsole& MemoryConsole::Click(int column, int row) {
  return MouseDown(column, row).MouseUp(column, row);
}

MemoryConsole& MemoryConsole::MouseDown(int column, int row) {
  script_.emplace_back(MouseReport{{column, row}, LEFT_BUTTON});
  return *this;
}

MemoryConsole& MemoryConsole::MouseUp(int column, int row) {
  script_.emplace_back(MouseReport{{column, row}, 0});
  return *this;
}

MemoryConsole& MemoryConsole::ClickOn(std::string text) {
  // The text is looked up when the step is played, not when the script is written. The release is
  // put in front first and the press before it, so that the press is played next and the release
  // after it. If the text is missing, ASSERT_TRUE leaves the action and no click is queued.
  return Then([this, text = std::move(text)] {
    const auto cell = Find(text);
    ASSERT_TRUE(cell) << "No \"" << text << "\" to click on in\n" << Text();
    script_.emplace_front(MouseReport{*cell, 0});
    script_.emplace_front(MouseReport{*cell, LEFT_BUTTON});
  });
}

MemoryConsole& MemoryConsole::Then(std::function<void()> action) {
  script_.emplace_back(std::move(action));
  return *this;
}

MemoryConsole& MemoryConsole::Expect(std::string text) {
  return Then([this, text = std::move(text)] {
    EXPECT_TRUE(Shows(text)) << "No \"" << text << "\" in\n" << Text();
  });
}

std::string MemoryConsole::Text(CellArea area) const {
  std::string text;
  for (int row = area.top; row <= area.bottom; ++row) {
    for (int column = area.left; column <= area.right; ++column) {
      AppendUtf8(text, TheScreen().Appearance(column, row));
    }
    // In a blank row the search stops at the line feed of the row before. If there is none it
    // gives npos, and npos + 1 wraps to 0, which erases all the blanks.
    text.erase(text.find_last_not_of(' ') + 1);
    text += '\n';
  }
  return text;
}

std::optional<CellPosition> MemoryConsole::Find(std::string_view text) const {
  return FindOnScreen(Text(), text);
}

int MemoryConsole::AttributeOf(std::string_view text) const {
  const auto cell = Find(text);
  return cell ? TheScreen().At(cell->column, cell->row).attribute : -1;
}

void MemoryConsole::PollInput(InputQueue& queue, bool /*thorough*/) {
  // The hook runs first, so that keys it types ahead arrive in this same poll.
  if (onPoll) onPoll();
  queue.insert(queue.end(), typedAhead_.begin(), typedAhead_.end());
  typedAhead_.clear();
}

Console::Wait MemoryConsole::AwaitInput(InputQueue& queue, int /*milliseconds*/) {
  while (typedAhead_.empty()) {
    if (script_.empty() || Interrupted()) return Wait::HOPELESS;
    const auto step = std::move(script_.front());
    // The step leaves the queue before it runs, because an action such as ClickOn's puts new steps
    // at the front.
    script_.pop_front();
    if (const auto* event = std::get_if<InputEvent>(&step)) {
      typedAhead_.push_back(*event);
    } else {
      std::get<std::function<void()>>(step)();
    }
  }
  queue = std::exchange(typedAhead_, {});
  return Wait::INPUT;
}

void MemoryConsole::ShowUnansweredScreen() {
  unansweredScreens.push_back(Text());
  if (unansweredScreens.size() < MOST_UNANSWERED_KEYS) return;
  ADD_FAILURE() << "Esc does not lead away from\n" << Text();
  std::abort();
}

}  // namespace kavalon
