/*
 * Draws windows, boxes and text on the console in memory and compares the cells with pictures,
 * first on the CGA fixture and then on the VGA one, where the mouse pointer is drawn with
 * characters of its own. Most drawing tests need no script, since they call the window functions
 * and read the screen at once. Those that wait for a key or the mouse queue the events beforehand.
 */
#include <clocale>
#include <cwchar>
#include <set>

#include "tests/textui/ui_fixture.h"
#include "textui/controls/control_table.h"
#include "textui/display/glyphs.h"
#include "textui/windows/frames.h"
#include "textui/windows/popup.h"

namespace kavalon {
namespace {

using Window = UiTest;

TEST_F(Window, DrawsFrameTitleAndShadowAndGivesTheScreenBack) {
  for (const OpenEffect effect : {OPEN_PLAINLY, OPEN_EXPLODING}) {
    ui.windows.openEffectMode = effect;
    FillRegion(ui, WHOLE_SCREEN, {'.', 0x30});
    const std::string before = console.Text();
    TextWindow window = OpenTextWindow(ui, {1, 1, 7, 13}, ui.colours.dialog, "A title that is too long");
    DrawGroupBox(*window, 0x1E, "Box", {1, 2, 4, 7});
    DrawDividerLine(*window, 2);
    // The text is printed as it stands and not taken as a format, so the picture shows the percent
    // sign.
    WindowPrintCentred(*window, 5, "%s");
    ExpectPicture({0, 0, 15, 9}, R"(
................
.┌A title tha┐..
.│ ┌Box──┐   │█.
.├─┼─────┼───┤█.
.│ │     │   │█.
.│ └─────┘   │█.
.│    %s     │█.
.└───────────┘█.
...▀▀▀▀▀▀▀▀▀▀▀▀.
................
)");
    CloseTextWindow(window);
    EXPECT_EQ(console.Text(), before);
  }
}

TEST_F(Window, IsMovedAndCutToFitAndNothingWrapsRoundTheScreen) {
  // A place is row, column, rows and columns; an area is left, top, right and bottom. A window
  // keeps at least two cells each way: row 30 becomes 23 with two rows left of five, and column
  // 200 with a width of -3 becomes columns 78 and 79.
  const std::pair<WindowPlace, CellArea> cases[] = {
      {{5, CENTRED, 5, 30}, {24, 5, 53, 9}},
      {{30, 10, 5, 85}, {10, 23, 79, 24}},
      {{-4, 200, 40, -3}, {78, 0, 79, 24}},
  };
  for (const auto& [place, expected] : cases) {
    const TextWindow window = OpenTextWindow(ui, place, ui.colours.dialog);
    const CellArea area = WindowToHotArea(*window);
    EXPECT_EQ(std::tie(area.left, area.top, area.right, area.bottom),
              std::tie(expected.left, expected.top, expected.right, expected.bottom));
    WindowPrint(*window, "some\ttext\n");
    DrawFieldCaption(*window, 1, 1, 3, "longer than the field");
    // Two letters fit from column 78. The rest must be dropped and not appear at the left edge of
    // the next row, which the check of columns 0 to 9 would show.
    WriteScreenText(ui, 78, 3, "abcdef", 0x07);
    EXPECT_EQ(console.Text({0, 0, 9, 24}), std::string(SCREEN_ROWS, '\n'));
  }
}

TEST_F(Window, WrapsAndScrollsWhatIsPrinted) {
  const TextWindow window = OpenTextWindow(ui, {0, 0, 7, 12}, {});
  // The inside is ten columns wide, so the twelve characters break after the 9 and leave "ab" on a
  // row of its own. By the end "gone" and the ten digits have scrolled out of the five rows.
  WindowPrintf(*window, "gone\n%s\ra\tb\n", "0123456789ab");
  WindowPrint(*window, "full line!");
  // The print before filled its row to the last column without a line feed, so this one starts
  // over in the same row and replaces its first four letters.
  WindowPrint(*window, "FULL\n");
  DrawFieldCaption(*window, CENTRED, 5, 4, "caption");
  ExpectPicture({0, 0, 11, 6}, R"(
┌──────────┐
│ab        │
│a        b│
│          │
│FULL line!│
│   capt   │
└──────────┘
)");
}

TEST_F(Window, APopupWaitsForAKeyOrStaysUntilTheNext) {
  console.Expect("│  Ready?   │").Type("y");
  EXPECT_EQ(ShowPopupLines(ui, {.lines = {"", "Ready? "}, .waitForKey = true}), 'y');
  ShowPopupLines(ui, {.lines = {"Working"}, .stayOpen = true});
  EXPECT_TRUE(console.Shows("Working"));
  // Neither waiting nor staying open, this popup closes at once and takes the one left standing
  // with it.
  ShowPopupLines(ui, {.lines = {"Done"}});
  EXPECT_EQ(console.Text(), std::string(SCREEN_ROWS, '\n'));
}

class Vga : public UiTest {
 protected:
  Vga() : UiTest(DisplayAdapter::VGA) {}
  // Gives the code stored in the cell, which under the pointer is that of a pointer glyph, while
  // RowText gives the text that lies beneath.
  uint8_t CharacterAt(int column, int row) { return console.TheScreen().At(column, row).character; }
};

TEST_F(Vga, ThePointerShowsWhatLiesUnderItAndLeavesItIntact) {
  console.MouseUp(0, 0).MouseUp(79, 24);
  ASSERT_TRUE(WaitForMouse(ui));
  WriteScreenText(ui, 0, 0, "ab \xC8", 0x07);
  EXPECT_EQ(CharacterAt(0, 0), 0xC6);
  EXPECT_EQ(ReadGlyph(ui, 0xC6)[5], 0x7C);
  EXPECT_EQ(console.TheScreen().RowText(0), "ab ╚");
  EXPECT_EQ(console.TheScreen().pointer, (CellPosition{0, 0}));

  // Changes a cell next to the pointer without going through the library. When the pointer leaves,
  // it must put back its own 'a' but not cover the new 'X' with the old 'b'.
  console.TheScreen().Put(1, 0, {'X'});
  ASSERT_TRUE(WaitForMouse(ui));
  EXPECT_EQ(std::pair(ui.mouse.mouseColumn, ui.mouse.mouseRow), std::pair(79, 24));
  EXPECT_EQ(std::pair(CharacterAt(0, 0), CharacterAt(1, 0)), std::pair(uint8_t{'a'}, uint8_t{'X'}));
  EXPECT_EQ(CharacterAt(79, 24), 0xC6);
}

TEST_F(Vga, EveryCellIsReadBackAsItselfAndAReleaseIsAClick) {
  for (int column = 0; column < SCREEN_COLUMNS; ++column) {
    // Going down a row with each column reaches all 80 columns and all 25 rows with 80 clicks.
    const int row = column % SCREEN_ROWS;
    console.Click(column, row);
    WaitForMouse(ui);
    EXPECT_FALSE(ui.mouse.mouseClickComplete);
    WaitForMouse(ui);
    EXPECT_TRUE(ui.mouse.mouseClicked && ui.mouse.mouseClickComplete);
    EXPECT_EQ(std::pair(ui.mouse.mouseColumn, ui.mouse.mouseRow), std::pair(column, row));
  }
}

// A terminal shows each kind of drive with a picture of its own at its end, and every cell one column wide.
TEST_F(Vga, DrivePicturesAndTheFolderShowApartInOneCellEach) {
  // A copy is needed, because the next call of setlocale may overwrite the string it returned.
  const std::string locale = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
  const std::string_view pictures[] = {HARD_DISK_PICTURE, FLOPPY_PICTURE, REMOTE_DRIVE_PICTURE, FOLDER_ICON};
  std::set<char32_t> ends;
  for (int row = 0; const std::string_view picture : pictures) {
    WriteScreenText(ui, 0, row, picture, 0x07);
    for (int column = 0; column < static_cast<int>(picture.size()); ++column) {
      EXPECT_EQ(wcwidth(static_cast<wchar_t>(console.TheScreen().Appearance(column, row))), 1) << row;
    }
    const char32_t end = console.TheScreen().Appearance(picture.size() - 1, row++);
    EXPECT_GT(end, U'\x7F');
    ends.insert(end);
  }
  EXPECT_EQ(ends.size(), std::size(pictures));
  std::setlocale(LC_CTYPE, locale.c_str());
}

TEST_F(Window, OnlyAnAudibleToneIsSounded) {
  SoundTone(ui, 10, 3);
  SoundTone(ui, 700, 1);
  EXPECT_EQ(console.tones, std::vector{700});
}

}  // namespace
}  // namespace kavalon
