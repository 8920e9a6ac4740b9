/*
 * Shows help topics in a window with a scrolling text, links to other topics and a row of buttons.
 * RunHelpViewer opens the windows, counts off memory and saves the status line, then hands over to
 * HelpViewer, which runs the dialog until it is closed. Choosing a link or Index goes through
 * Visit, which loads the page with LoadHelpTopic, redraws it and adds its name to the history;
 * Back shows the name before it. The text list points straight at the links of the page, so a new
 * page has to be followed by a redraw of the list.
 */
#include "textui/help/help_viewer.h"

#include <deque>
#include <utility>

#include "base/text.h"
#include "textui/controls/dialog_loop.h"
#include "textui/help/help.h"
#include "textui/help/help_file.h"
#include "textui/text_ui.h"
#include "textui/windows/frames.h"

namespace kavalon {
namespace {

constexpr size_t LONGEST_TITLE = 41;
constexpr size_t LONGEST_HISTORY = 49;

constexpr WindowPlace BACKGROUND_PLACE = {1, 0, 23, SCREEN_COLUMNS};
constexpr WindowPlace WINDOW_PLACE = {3, 7, 19, HELP_TEXT_WIDTH + 2};
// Rows of the help window.
constexpr int TITLE_ROW = 1;
constexpr int UPPER_LINE_ROW = 2;
constexpr int TEXT_ROWS = 11;
// Row 14: the text has rows 3 to 13 between the two lines.
constexpr int LOWER_LINE_ROW = UPPER_LINE_ROW + TEXT_ROWS + 1;
constexpr int BUTTON_ROW = 16;

// The position of the text among the controls of dialog_, where it must stay first.
constexpr int TEXT_CONTROL = 0;
// Positions in buttons_.entries. The third, Cancel, needs no name because OnEvent leaves it to the
// dialog loop.
enum { BACK_BUTTON, INDEX_BUTTON };

std::string TrimTopicName(std::string_view name) { return std::string(Trim(name).substr(0, LONGEST_TITLE)); }

// The viewer's buffers, in the memory that windows take too. When it is short they are smaller, and the
// topics shorter; without room for the smallest there is no help for the rest of the run.
class HelpBuffers {
 public:
  // Nothing is allocated here: the sizes are only counted off the windows' free memory. The link
  // table takes 201 * 12 = 2412 bytes or nothing. One entry of the line table is held back, so 50
  // entries give room for 49 lines.
  explicit HelpBuffers(TextUi& ui) : memory_(ui.windows.freeMemory) {
    const bool hasLinkTable = Take(MOST_HELP_LINKS + 1, LINK_RECORD_SIZE) != 0;
    const size_t lineTable = Take(MOST_HELP_LINES + 1, FAR_POINTER_SIZE, LINE_TABLE_STEP);
    room = {lineTable == 0 ? 0 : lineTable - 1, Take(MOST_HELP_TEXT, 1, TEXT_STEP)};
    allocated_ = hasLinkTable && room.lines != 0 && room.text != 0 && Take(TARGET_BUFFER, 1, TEXT_STEP) != 0;
  }
  HelpBuffers(const HelpBuffers&) = delete;
  HelpBuffers& operator=(const HelpBuffers&) = delete;
  // Gives back what was taken, even when only some of the buffers found room.
  ~HelpBuffers() { memory_ += taken_; }

  bool Allocated() const { return allocated_; }

  HelpRoom room;

 private:
  static constexpr size_t FAR_POINTER_SIZE = 4;
  static constexpr size_t LINK_RECORD_SIZE = 4 * sizeof(int16_t) + FAR_POINTER_SIZE;
  static constexpr size_t LINE_TABLE_STEP = 50;
  static constexpr size_t TEXT_STEP = 1000;
  static constexpr size_t TARGET_BUFFER = 2000;

  // The most entries that fit, trying `most` and then `step` fewer each time down to `step` itself;
  // 0 when none of these fits. Without a step only `most` is tried.
  size_t Take(size_t most, size_t entrySize, size_t step = 0) {
    // With 1500 bytes free, 2000 entries of one byte fail, 1000 fit, and 500 bytes are left.
    for (size_t entries = most; entries > 0; entries = entries > step ? entries - step : 0) {
      if (entries * entrySize <= memory_) {
        memory_ -= entries * entrySize;
        taken_ += entries * entrySize;
        return entries;
      }
      if (step == 0) break;
    }
    return 0;
  }

  // A reference to the shared count, so the buffers weigh on it for as long as this object lives.
  size_t& memory_;
  size_t taken_ = 0;
  bool allocated_ = false;
};

class HelpViewer {
 public:
  HelpViewer(WindowRecord& window, HelpRoom room) : window_(window), ui_(window.ui), room_(room) {
    text_.colours = ui_.colours.dialogList;
    // The list gets no frame of its own, as it lies inside the help window and shares its colours.
    text_.colours.window = {.colours = window.colours, .frameStyle = FRAME_NONE};
    buttons_.colours = ui_.colours.dialogButtons;
  }

  void Run(std::string_view topic) {
    // With neither the topic nor the index there is nothing to show, and the dialog does not
    // start.
    if (!Visit(topic) && !Visit(HELP_INDEX)) return;
    DrawHorizontalGlyphRun(window_, 1, UPPER_LINE_ROW, FRAME_SINGLE, HELP_TEXT_WIDTH);
    DrawHorizontalGlyphRun(window_, 1, LOWER_LINE_ROW, FRAME_SINGLE, HELP_TEXT_WIDTH);
    RunDialog(dialog_, [this](DialogEvent& event) { return OnEvent(event); });
  }

 private:
  DialogVerdict OnEvent(DialogEvent& event) {
    if (event.action == DialogAction::CHOOSE) {
      // On a page without links the choice does nothing, yet the dialog stays open.
      if (page_.links.current) Visit(page_.links.links[*page_.links.current].target);
    } else if (event.action == DialogAction::BUTTON && event.item == BACK_BUTTON) {
      HelpGoBack();
    } else if (event.action == DialogAction::BUTTON && event.item == INDEX_BUTTON) {
      Visit(HELP_INDEX);
    } else {
      return DialogVerdict::AS_USUAL;
    }
    event.nextFocus = TEXT_CONTROL;
    return DialogVerdict::STAY;
  }

  // A topic that is not there leaves the viewer as it is.
  bool Visit(std::string_view topic) {
    // The copy is needed: a link's target lies in page_, which Show replaces before the name goes
    // into the history.
    std::string name(topic);
    if (!Show(name)) return false;
    history_.push_back(std::move(name));
    // The 50th name pushes out the oldest, so Back can reach 48 topics besides the one shown.
    if (history_.size() > LONGEST_HISTORY) history_.pop_front();
    return true;
  }

  void HelpGoBack() {
    // The last name is the topic on the screen, so going back takes two. From Index, A, B this
    // drops B and shows A; Show, unlike Visit, adds nothing to the history.
    if (history_.size() < 2) return;
    history_.pop_back();
    Show(history_.back());
  }

  bool Show(const std::string& topic) {
    std::optional<HelpPage> page = LoadHelpTopic(ui_, topic, room_);
    if (!page) return false;
    page_ = std::move(*page);
    RedrawHelpText();
    return true;
  }

  void RedrawHelpText() {
    // Blanked first, because a shorter title would leave the ends of the last one standing.
    WindowWriteAt(window_, 1, TITLE_ROW, std::string(HELP_TEXT_WIDTH, ' '), window_.colours.text);
    WindowPrintCentredAttr(window_, ui_.colours.helpLinks.phrase, TITLE_ROW, page_.title);
    // The last topic's scroll bar may lie there.
    DrawVerticalGlyphRun(window_, HELP_TEXT_WIDTH + 1, UPPER_LINE_ROW + 1, FRAME_CUSTOM, TEXT_ROWS);
    text_.items.clear();
    for (const std::string& line : page_.lines) text_.items.push_back({line});
    text_.scrollBar = page_.lines.size() > TEXT_ROWS;
    // Counted from 1, so a new page begins at its first line.
    text_.currentItem = 1;
    DrawControl(dialog_, TEXT_CONTROL);
  }

  WindowRecord& window_;
  TextUi& ui_;
  HelpRoom room_;
  HelpPage page_;
  std::deque<std::string> history_;
  // It starts on the row of the upper line because a list's window is two rows higher than its
  // text: 13 for these 11. The pointer to page_.links stays good because Show assigns to page_ in
  // place.
  PickList text_ = {.row = WINDOW_PLACE.top + UPPER_LINE_ROW,
                    .column = WINDOW_PLACE.left,
                    .rows = TEXT_ROWS,
                    .width = HELP_TEXT_WIDTH,
                    .listShowSeparatorText = true,
                    .listSaveUnder = false,
                    .listHelpMode = &page_.links};
  ButtonGroup buttons_ = {.row = BUTTON_ROW,
                          .entries = {{0, 5, "  Back   "}, {0, 20, "  Index  "}, {0, 35, CANCEL_BUTTON}}};
  Dialog dialog_ = {window_, {&text_, &buttons_}};
};

}  // namespace

std::optional<HelpPage> LoadHelpTopic(const TextUi& ui, std::string_view name, HelpRoom room) {
  const std::optional<HelpTopic> topic = FindHelpTopic(ui.help.file, name, ui.help.topicCount);
  if (!topic) return std::nullopt;
  HelpPage page = {TrimTopicName(name), LoadHelpTopicText(ui.help.file, *topic, room)};
  // This changes page.lines too, so it has to run before they are shown.
  page.links = ParseHelpLinks(page.lines);
  return page;
}

void RunHelpViewer(TextUi& ui, std::string_view topic) {
  const ActiveColours& colours = ui.colours;
  const uint8_t plain = colours.background;
  const TextWindow background =
      OpenTextWindow(ui, BACKGROUND_PLACE, {{plain, plain, plain, plain}, {}, colours.dialog.frameStyle});
  const TextWindow window = OpenTextWindow(
      ui, WINDOW_PLACE, {colours.dialog.colours, colours.pullDown.window.shadow, colours.dialog.frameStyle});
  if (!window) return;
  // Taken once both windows are open, and given back before they go.
  const HelpBuffers buffers(ui);
  if (!buffers.Allocated()) return CloseHelpFile(ui);
  // It belongs to the screen below, which gets it back.
  const SavedCells statusLine = SaveRegion(ui, {0, STATUS_ROW, WHOLE_SCREEN.right, STATUS_ROW});
  // The viewer is a temporary, so it and its controls are gone before the saved status line goes
  // back.
  HelpViewer(*window, buffers.room).Run(topic);
  RestoreRegion(ui, statusLine);
}

}  // namespace kavalon
