/*
 * Runs pick lists and menu bars against a scripted console and compares the result codes and the
 * picture. Keys and mouse events are queued before the run, which takes them until something is
 * chosen or given up. Lists and menus remember their current item from one run to the next, so
 * tests that run them repeatedly set it back where the start matters. Items, titles and result
 * codes count from 1.
 */
#include "tests/textui/ui_fixture.h"
#include "textui/lists/menu_bar.h"

namespace kavalon {
namespace {

class List : public UiTest {
 protected:
  List() {
    for (int i = 1; i <= 14; ++i) list.items.push_back({"item " + std::to_string(i)});
  }
  ListResult Run() { return RunPickList(ui, list, CONTROL_DRAW_AND_RUN); }

  PickList list = {.rows = 5, .width = 9, .scrollBar = true, .colours = ui.colours.dialogList};
};

TEST_F(List, ScrollsAndMovesItsThumb) {
  console.Type("<Down><Down><Down><Down><Down><Down><Up>");
  ThenPicture({0, 0, 10, 6}, R"(
┌─────────┐
│item 3   ↑
│item 4   ▒
│item 5   █
│item 6   ▒
│item 7   ↓
└─────────┘
)");
  console.Then([&] { EXPECT_EQ(console.AttributeOf("item 6"), 0x2F); });
  console.Then([&] { EXPECT_EQ(console.AttributeOf("item 7"), 0x17); }).Type("<Enter>");
  EXPECT_EQ(Run().code, 6);
  EXPECT_EQ(console.AttributeOf("item 6"), ui.colours.listMarkAttribute);
}

TEST_F(List, KeysLeadToTheirItemAndPage) {
  // With 14 items and 5 rows the last page starts at item 10. PgDn therefore goes from 1 to 6,
  // then to 10 and not 11, and a third press moves to item 14 without scrolling. The letter i,
  // with which each item begins, leads nowhere.
  const std::tuple<const char*, int, const char*> cases[] = {
      {"<Up>", 1, "item 1\n"},
      {"<End><Down>", 14, "item 10\n"},
      {"<PgDn>", 6, "item 6\n"},
      {"<PgDn><PgDn>", 10, "item 10\n"},
      {"<PgDn><PgDn><PgDn>", 14, "item 10\n"},
      {"<End><PgUp>", 9, "item 9\n"},
      {"<Down><PgUp>", 1, "item 1\n"},
      {"<End><Home>i<Left><F1>", 1, "item 1\n"},
  };
  for (const auto& [keys, item, topRow] : cases) {
    list.currentItem = 1;
    console.Type(keys).Type(" ");
    EXPECT_EQ(Run().code, item) << keys;
    EXPECT_EQ(console.Text({1, 1, 9, 1}), topRow) << keys;
  }
}

TEST_F(List, TheMouseWorksTheScrollBarAndChoosesOnRelease) {
  // Column 10 is the scroll bar. A click below the thumb pages from item 1 to 6, and one on the
  // arrow goes back a single line to 5. Row 3 then holds item 7, which stays chosen although the
  // button is released far outside.
  console.Click(10, 4).Expect("│item 6   ↑").Click(10, 1).Expect("│item 5   ↑");
  console.MouseDown(3, 2).MouseDown(3, 3).MouseUp(40, 20);
  const ListResult result = Run();
  EXPECT_TRUE(result.chosen);
  EXPECT_EQ(result.code, 7);
}

TEST_F(List, AShortOrEmptyListHasNoScrollBarAndItsTextsAreOnlyTexts) {
  list.items = {{"\\DOS"}, {"a\nb\t%s"}, {"c"}};
  list.listShowSeparatorText = true;
  // Row 5 lies below the last of three items, so the click must choose nothing.
  console.Click(2, 5).Type("<PgDn><Enter>");
  EXPECT_EQ(Run().code, 3);
  ExpectPicture({0, 1, 10, 4}, R"(
│\DOS     │
│a◙b○%s   │
│c        │
│         │
)");
  list.items.clear();
  console.Type("<Down><PgDn><End>x<Esc>");
  EXPECT_EQ(Run().code, LIST_ESCAPED);
  // The run before left this at 3; an empty list sets it back to 1.
  EXPECT_EQ(list.currentItem, 1);
}

class Menu : public UiTest {
 protected:
  // A command is the title times 100 plus the place of the item. The separator counts as a place,
  // so File is 103 and Exit 104, although the bar on place 2 cannot be chosen.
  MenuBar bar = {.row = 1,
                 .firstColumn = 3,
                 .gap = 4,
                 .entries = {{" Scan ",
                              {{" Drive ", "Scan drive", 1},
                               {MENU_SEPARATOR, "", 0},
                               {" File", "Scan a file", 1},
                               {" Exit", "", 2}}},
                             {" Help ", {{" Index ", "The index", 1}, {" About", "", 1}}}}};
};

TEST_F(Menu, ShowsAPullDownUntilEsc) {
  console.Type("<Down>").Expect("Scan a file");
  ThenPicture({0, 1, 20, 8}, R"(
    Scan      Help
   ┌───────┐
   │ Drive │█
   ├───────┤█
   │ File  │█
   │ Exit  │█
   └───────┘█
     ▀▀▀▀▀▀▀▀
)")
      .Type("<Esc>");
  EXPECT_EQ(RunMenuBar(ui, bar), NO_MENU_COMMAND);
  EXPECT_FALSE(console.Shows("Drive"));
}

TEST_F(Menu, KeysGiveCommands) {
  // Up from the first item wraps to Exit, Down from there to Drive, and one more Down passes over
  // the separator to File. In the last case two steps right come round to Scan, which still has
  // File selected.
  const std::pair<const char*, MenuCommand> cases[] = {
      {"<Tab><Enter>", 101}, {"<Up><Enter>", 104}, {"<Up><Down><Down><Enter>", 103},
      {"<End>d", 101},       {"<Left>A", 202},     {"<Down><Right><Right> ", 103},
  };
  for (const auto& [keys, command] : cases) {
    bar.currentTitle = bar.entries[0].lastSelectedItem = 1;
    console.Type(keys);
    EXPECT_EQ(RunMenuBar(ui, bar), command) << keys;
  }
}

TEST_F(Menu, TheMouseChangesTitleAndChooses) {
  // Row 4 is the separator, so this click leaves the menu open. The title Help covers columns 13
  // to 18, and column 19 still counts as part of it.
  console.Click(6, 4).Click(19, 1).ClickOn("About");
  EXPECT_EQ(RunMenuBar(ui, bar), 202);
  console.MouseDown(14, 1).MouseDown(5, 1).MouseDown(5, 6).MouseUp(5, 6);
  EXPECT_EQ(RunMenuBar(ui, bar), 104);
}

TEST_F(Menu, SharesTheMouseWithTheHotAreasOfItsDialog) {
  const TextWindow window = OpenTextWindow(ui, {10, 20, 8, 30}, ui.colours.dialog);
  HotAreas areas = {{1, 1, 4, 1}, {6, 2, 9, 3}};
  Dialog dialog{*window, {&bar, &areas}};
  // The first click is just beside the second area.
  console.Click(30, 13).Click(29, 13);
  ASSERT_EQ(RunMenuBar(ui, bar, &dialog, 0), EVENT_MOUSE);
  EXPECT_EQ(std::tuple(dialog.hit.kind, dialog.hit.index, dialog.hit.item),
            std::tuple(CONTROL_HOTAREAS, 1, 1));
  ClosePullDown(bar);

  // The press that was handed over, its release, and a press one column past the second title.
  console.Click(19, 1).Type("<Enter>");
  for (const int control : {1, 1, 0}) {
    ASSERT_EQ(WaitForControlEvent(dialog, 1), EVENT_MOUSE);
    EXPECT_EQ(dialog.hit.index, control);
  }
  EXPECT_EQ(RunMenuBar(ui, bar, &dialog, 0), 201);
  ClosePullDown(bar);
}

TEST_F(Menu, ReturnsWhenNoPullDownCanBeOpened) {
  ui.windows.freeMemory = 0;
  EXPECT_EQ(RunMenuBar(ui, bar), NO_MENU_COMMAND);
}

}  // namespace
}  // namespace kavalon
