/*
 * Lays out the windows of a running scan and writes into them. Open builds everything in order:
 * the windows, the lines between them, the labels with their first counts, then the buttons, which
 * need the frame. Later calls only add to the tree and file list or refresh counts, and they rely
 * on what was remembered from the call before: the connectors of the tree, the counts shown and
 * the virus name shown.
 */
#include "dos_scanner/scan/scan_screen.h"

#include <algorithm>

#include "base/dos_path.h"
#include "base/format.h"
#include "platform/dos/files.h"
#include "textui/windows/frames.h"

namespace kavalon::tarnby {
namespace {

// Indexes of ActiveColours::scanWindows.
enum ScanColours { TREE_COLOURS, FRAME_COLOURS, STATISTICS_COLOURS, FINDING_COLOURS, FILE_COLOURS };

constexpr char VERTICAL = '\xB3';
constexpr char BRANCH = '\xC3';
constexpr char LAST_BRANCH = '\xC0';
constexpr std::string_view BRANCH_LINE = "\xC4\xC4\xC4";
constexpr std::string_view TOP_JOIN = "\xC2";
constexpr std::string_view BOTTOM_JOIN = "\xC1";
// The columns that a line of the tree keeps for the directory's name.
constexpr int NAME_COLUMNS = 14;

constexpr int COUNT_COLUMN = 22;
constexpr int LAST_VIRUS_ROW = 8;
constexpr std::string_view LAST_VIRUS_FIELD = "[                           ]";

void DrawLeftEdge(WindowRecord& window, uint8_t attribute) {
  const CellArea interior = window.Interior();
  FillRegion(window.ui, {window.left, interior.top, window.left, interior.bottom},
             {static_cast<uint8_t>(VERTICAL), attribute});
  WriteScreenText(window.ui, window.left, window.top, TOP_JOIN, attribute);
  WriteScreenText(window.ui, window.left, interior.bottom + 1, BOTTOM_JOIN, attribute);
}

// A row that ends at a blank is filled with blanks, so that the window's own wrap begins the next one.
std::string BrokenAtWords(std::string_view line, size_t width) {
  // A line of blanks alone has no first word; its whole length then counts as indent, and the loop
  // below stops at once.
  const size_t indent = std::min(line.find_first_not_of(' '), line.size());
  std::string text;
  std::string row(line);
  while (row.size() > width) {
    // The search includes the position just past the row, as a blank there means that the words
    // before it fit exactly. With width 10, "  abc defgh ij" breaks at blank 5: "  abc" is padded
    // to 10 columns and "  defgh ij" is the next row.
    const size_t blank = row.rfind(' ', width);
    // Without a blank after the indent, the next row would be the same as this one and the loop
    // would never end.
    if (blank == std::string::npos || blank <= indent) break;
    const size_t next = row.find_first_not_of(' ', blank);
    text.append(row, 0, blank).append(width - blank, ' ');
    row = next == std::string::npos ? std::string() : std::string(indent, ' ') + row.substr(next);
  }
  return text + row;
}

}  // namespace

void WindowPrintLine(WindowRecord& window, uint8_t attribute, std::string_view line) {
  const CellArea interior = window.Interior();
  const int width = interior.right - interior.left + 1;
  WindowPrint(window, attribute, "\n" + BrokenAtWords(line, static_cast<size_t>(width)));
}

void WindowPrintPath(WindowRecord& window, uint8_t attribute, const Dos& dos, std::string_view name) {
  const bool isPath = name.find('\\') != std::string_view::npos;
  // A name without a backslash is taken to lie in the working directory of this moment, so it must
  // be printed before that changes.
  const std::string path = isPath ? std::string(name) : JoinPath(WorkingDirectory(dos), name);
  WindowPrint(window, attribute, ShortenPath(path, window.innerWidth + 1));
}

std::unique_ptr<ScanScreen> ScanScreen::Open(TextUi& ui) {
  std::unique_ptr<ScanScreen> screen(new ScanScreen(ui));
  // On failure the half-built screen is destroyed here, which closes the windows that did open.
  if (!screen->OpenWindows()) return nullptr;
  screen->DrawLines();
  screen->DrawStatisticsLabels();
  screen->buttons_.emplace(*screen->frame_).ShowScanButtons();
  SetCursorShape(ui, false);
  return screen;
}

bool ScanScreen::OpenWindows() {
  const auto& colours = ui_.colours.scanWindows;
  // Opens one window without a frame of its own and clears it. The result tells whether to go on,
  // so the chain below stops at the first window that fails.
  const auto open = [&](TextWindow& window, WindowPlace place, ScanColours scheme) {
    window = OpenTextWindow(ui_, place, {.colours = colours[scheme], .frameStyle = FRAME_NONE}, {}, false);
    if (window) FillWindow(*window);
    return window != nullptr;
  };
  frame_ =
      OpenTextWindow(ui_, {1, 0, 24, 80}, {.colours = colours[FRAME_COLOURS], .frameStyle = FRAME_BLANK});
  // Places are top, left, rows and columns. Neighbours overlap by one row or column, where their
  // dividing line goes: the tree covers columns 0 to 64 and the file list begins at 64. A change
  // to one size must keep these overlaps.
  return frame_ && open(scanProgressWindow_, {1, 0, 11, 65}, TREE_COLOURS) &&
         open(fileWindow_, {1, 64, 11, 16}, FILE_COLOURS) &&
         open(statisticsWindow_, {13, 0, 10, 31}, STATISTICS_COLOURS) &&
         open(scanWindow_, {13, 30, 10, 50}, FINDING_COLOURS) &&
         open(pathLine_, {11, 0, 3, 80}, STATISTICS_COLOURS);
}

void ScanScreen::DrawLines() {
  const uint8_t attribute = frame_->colours.frame;
  // The single frame ends at row 22, one row above the buttons, though the frame's window reaches
  // further down.
  DrawFrame(ui_, {1, 0, 22, 80}, FRAME_SINGLE, attribute);
  // Divider rows count from the frame's top, row 1, so 10 and 12 are screen rows 11 and 13, the
  // first and last rows of the path line's window.
  DrawDividerLine(*frame_, 10);
  DrawDividerLine(*frame_, 12);
  DrawLeftEdge(*fileWindow_, attribute);
  DrawLeftEdge(*scanWindow_, attribute);
  DrawDividerLine(*statisticsWindow_, 6);
}

void ScanScreen::DrawStatisticsLabels() {
  WindowRecord& window = *statisticsWindow_;
  SetWindowCursor(window, 1, 1);
  int row = 0;
  for (const char* label : {"Total files scanned\n", "Infected files\n", "Cleaned files\n",
                            "Modified files\n", "Reconstructed files\n"}) {
    WindowPrint(window, label);
    // The row is counted along with the newline that ends each label, so the brackets stay beside
    // their label.
    WindowWriteAt(window, COUNT_COLUMN - 1, ++row, "[       ]", window.colours.frame);
  }
  WindowWriteAt(window, 1, LAST_VIRUS_ROW - 1, "  *** Last virus found ***   ", window.colours.highlight);
  WindowWriteAt(window, 1, LAST_VIRUS_ROW, LAST_VIRUS_FIELD, window.colours.frame);
  // Nothing has been shown yet, so all five zeros are written, while the empty name equals the
  // remembered one and leaves the field blank.
  ShowScanStatistics({}, {});
}

void ScanScreen::ShowScanStatistics(const ScanStatistics::Counts& counts, std::string_view lastVirus) {
  WindowRecord& window = *statisticsWindow_;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (shownCounts_ && (*shownCounts_)[i] == counts[i]) continue;
    WindowWriteAt(window, COUNT_COLUMN, static_cast<int>(i) + 1, Format("%6u", counts[i]),
                  window.colours.text);
  }
  shownCounts_ = counts;

  if (lastVirus == shownVirus_) return;
  shownVirus_ = lastVirus;
  // Centres the name on column 15: one of 10 characters starts at column 10. Long names start at
  // column 1, inside the window.
  const int column = std::max(1, 15 - static_cast<int>(lastVirus.size()) / 2);
  // The empty field goes first, or the ends of a longer earlier name would stay beside a shorter
  // one.
  WindowWriteAt(window, 1, LAST_VIRUS_ROW, LAST_VIRUS_FIELD, window.colours.frame);
  WindowWriteAt(window, column, LAST_VIRUS_ROW, lastVirus, window.colours.text);
}

void ScanScreen::ClearProgressWindow() {
  FillWindow(*scanProgressWindow_);
  SetWindowCursor(*scanProgressWindow_, 1, 1);
}

void ScanScreen::ShowCurrentPath(const WalkedDirectory& directory) {
  FillWindow(*pathLine_);
  WindowWriteAt(*pathLine_, 1, 1, ShortenPath(directory.path, pathLine_->innerWidth),
                pathLine_->colours.highlight);

  WindowRecord& tree = *scanProgressWindow_;
  if (directory.depth == 0) {
    WindowPrint(tree, tree.colours.highlight, ShortenPath(directory.path, tree.innerWidth));
    return;
  }
  // Cuts off the levels below this directory's parent. Coming from depth 4 to a directory at depth
  // 3, four entries shrink to two, one for each level between the root and this line.
  connectors_.resize(directory.depth - 1, ' ');
  std::string line;
  for (const char connector : connectors_) line += {' ', ' ', connector, ' '};
  line += {' ', ' ', directory.isLast ? LAST_BRANCH : BRANCH};
  // Added only after the line is built, since it is for the lines of this directory's children: a
  // vertical line if more siblings follow, a blank if none do.
  connectors_ += directory.isLast ? ' ' : VERTICAL;

  const bool hasIcons = ui_.display.displayClass == DISPLAY_VGA;
  WindowNewLine(tree);
  // Deep levels lose the right end of their connectors, so that the directory's name still has
  // room.
  WindowPrint(tree, line.substr(0, tree.innerWidth - NAME_COLUMNS));
  WindowPrint(tree, hasIcons ? std::string(FOLDER_ICON) + ' ' : std::string(BRANCH_LINE));
  WindowPrint(tree, tree.colours.highlight, directory.name);
}

void ScanScreen::ShowFileName(std::string_view name) {
  // The newline comes before the name, so the newest name stays on the last line with no empty row
  // below it.
  WindowPrint(*fileWindow_, "\n ");
  WindowPrint(*fileWindow_, name);
}

}  // namespace kavalon::tarnby
