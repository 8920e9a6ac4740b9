/*
 * Runs text dialogs and message boxes against a scripted console and checks the drawn screen, the
 * result and the state left in the controls. A test first queues its keys, clicks and expected
 * screens, and then makes the one call that works through them in that order, so a script has to
 * end with something that closes the dialog or box. Dialog tests share a window with five
 * controls, which they change directly before the call. Insert mode and the stopwatch for response
 * times live in the ui object and last from one call to the next.
 */
#include "tests/textui/ui_fixture.h"
#include "textui/controls/dialog_loop.h"
#include "textui/controls/message_box.h"
#include "textui/help/help.h"

namespace kavalon {
namespace {

class Controls : public UiTest {
 protected:
  // Indexes into the dialog's list of controls, so the order must be the same as in the
  // initialiser of dialog.
  enum { FIELD, BOXES, RADIOS, LIST, BUTTONS };

  TextWindow window = OpenTextWindow(ui, {0, 0, 12, 46}, ui.colours.dialog);
  InputField field = {.row = 1, .column = 2, .length = 5, .label = "Name: "};
  CheckGroup boxes = {.items = {{"Cure", 3, 4, true}, {"Ask", 4, 4}}, .caption = "Do"};
  CheckGroup radios = {.kind = CONTROL_RADIOS, .items = {{"Fast", 3, 17}, {"Full", 4, 17, true}}};
  PickList list = {.row = 2, .column = 30, .rows = 2, .items = {{"one"}, {"two"}}, .listAllowDelete = true};
  ButtonGroup buttons = {.row = 8,
                         .column = 3,
                         .entries = {{0, 0, OK_BUTTON}, {0, 13, CANCEL_BUTTON}, {0, 26, HELP_BUTTON}},
                         .colours = ui.colours.dialogButtons};
  // Holds pointers to the controls above, which is why they are declared first and why a test can
  // change a control and see the effect in the next run.
  Dialog dialog = {*window, {&field, &boxes, &radios, &list, &buttons}};
};

TEST_F(Controls, AreWorkedByKeys) {
  // The letters become AB. The blank clears Cure, Up wraps from the first box to Ask, and the next
  // blank ticks it. Down wraps from Full to Fast and chooses it at once; in the list Down moves to
  // "two". The last Tab ends on the buttons.
  console.Type("ab<Tab> <Up> <Tab><Down><Tab><Down><Tab>");
  ThenPicture({0, 0, 45, 9}, R"(
┌────────────────────────────────────────────┐
│ Name: AB                                   │
│ ┌Do───────┐                 ┌───┐          │
│ │ [ ] Cure│    (♦) Fast     │one│          │
│ │ [√] Ask │    ( ) Full     │two│          │
│ └─────────┘                 └───┘          │
│                                            │
│                                            │
│  ►   Ok   ◄▄    Cancel  ▄     Help   ▄     │
│   ▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀     │
)");
  // Left wraps from Ok to Help. Leaving the buttons with Tab and coming back keeps Help focused;
  // Right then wraps to Ok, and Enter accepts.
  console.Type("<ShiftTab><Tab><Left><Tab><ShiftTab>").Expect("►  Help  ◄").Type("<Right><Enter>");
  EXPECT_TRUE(RunDialog(dialog));
  // The list counts from 1, so 2 is "two", whereas Selected() of the radios counts from 0.
  EXPECT_EQ(list.currentItem, 2);
}

TEST_F(Controls, AreWorkedByClicks) {
  field.text = "ABC";
  // Coordinates are column, then row. Pressing on the bracket of Ask ticks it even though the
  // button is released elsewhere. Column 12 is the frame just right of Cure, so Cure stays ticked.
  // The field's text begins at column 8, so column 9 is the B, which x overwrites: ABC becomes
  // AXC.
  console.ClickOn("Fast").MouseDown(4, 4).MouseUp(60, 20).Click(12, 3).ClickOn("two").Click(9, 1).Type("x");
  // A button needs the release on it as well: pressed on Cancel and released elsewhere, it gets
  // the focus but does not end the dialog.
  console.MouseDown(18, 8).MouseUp(60, 20).Expect("► Cancel ◄").ClickOn("Ok");
  EXPECT_TRUE(RunDialog(dialog));
  EXPECT_EQ(radios.Selected(), 0);
  EXPECT_TRUE(boxes.items[0].state && boxes.items[1].state);
  EXPECT_EQ(list.currentItem, 2);
  EXPECT_EQ(field.text, "AXC");
}

TEST_F(Controls, EscCancelsAndEnterAcceptsWhereverTheFocusIs) {
  for (int focus = FIELD; focus <= BUTTONS; ++focus) {
    for (const bool accept : {false, true}) {
      dialog.hit.index = focus;
      console.Type(accept ? "<Enter>" : "<Esc>");
      EXPECT_EQ(RunDialog(dialog), accept) << focus;
    }
    dialog.hit.index = focus;
    // Without a terminal there is nobody to ask, so the dialog must return false at once from
    // whichever control has the focus.
    console.hasTerminal = false;
    EXPECT_FALSE(RunDialog(dialog)) << focus;
    console.hasTerminal = true;
  }
  // One screen for each of the five runs without a terminal.
  EXPECT_EQ(std::exchange(console.unansweredScreens, {}).size(), 5u);
}

TEST_F(Controls, TheHandlerHearsOfEventsAndSteersTheFocus) {
  radios.arrowsUpDownInGroup = false;
  std::vector<int> hooked;
  radios.checkGroupHook = [&](int item) { hooked.push_back(item); };
  std::vector<std::pair<DialogAction, int>> events;
  console.Type("<Enter> <Down><Ins><Del><Tab><Left><Enter>")
      .Expect("Could not open")
      .Type("<Enter><Left><Enter>");
  // Enter in the field would accept the dialog. The handler answers STAY instead and sends the
  // focus to the radios, so the run goes on. Later Left and Enter choose Help, whose file cannot
  // be opened; the dialog survives that message, and Left and Enter then choose Cancel, which
  // gives false.
  EXPECT_FALSE(RunDialog(dialog, [&](DialogEvent& event) {
    events.emplace_back(event.action, event.control);
    if (event.action != DialogAction::ENTER) return DialogVerdict::AS_USUAL;
    event.nextFocus = RADIOS;
    return DialogVerdict::STAY;
  }));
  using enum DialogAction;
  EXPECT_EQ(events, (decltype(events){{ENTER, FIELD},
                                      {LEAVE, RADIOS},
                                      {LEAVE, LIST},
                                      {DELETE, LIST},
                                      {LEAVE, LIST},
                                      {BUTTON, BUTTONS},
                                      {BUTTON, BUTTONS}}));
  EXPECT_EQ(hooked, (std::vector{1, 0}));
}

TEST_F(Controls, AFieldIsEdited) {
  // Type, text before, keys, text after, in a field of length 10. Thus "0123456789xyz" is cut to
  // ten characters, End and Left stand on the 9, a replaces it and b no longer fits: "012345678A".
  // In a full field insert mode refuses a character rather than push one out. A date keeps its
  // shape: slashes are stepped over, letters and Del change nothing, and Backspace just steps
  // back, so 9 then replaces the 1 of 01.
  const std::tuple<InputType, const char*, const char*, const char*> cases[] = {
      {INPUT_TEXT, "", "abcdefghijklm", "ABCDEFGHIJ"},
      {INPUT_TEXT, "0123456789xyz", "<End><Left>ab", "012345678A"},
      {INPUT_TEXT, "AB", "<Ins><End>c<Home>d", "DABC"},
      {INPUT_TEXT, "0123456789", "<Ins>x", "0123456789"},
      {INPUT_TEXT, "ABCD", "<Backspace><Del><Right><Right><Backspace><End><Del>", "BD"},
      {INPUT_TEXT, "", "a<F1><PgUp><PgDn>\001\x90", "A\x90"},
      {INPUT_DIGITS, "", "1x-2", "12"},
      {INPUT_DATE, "01/02/1997", "<Ins>31a12<Del>20005", "31/12/2000"},
      {INPUT_DATE, "01/02/1997", "<Right><Right><Backspace>9", "09/02/1997"},
  };
  for (const auto& [type, before, keys, after] : cases) {
    // Ins toggles a mode that is kept in ui, so without this a case would inherit it from the one
    // before.
    ui.keyboard.inputInsertMode = false;
    field = {.row = 1, .column = 2, .length = 10, .type = type, .text = before};
    console.Type(keys).Type("<Enter>");
    EXPECT_EQ(EditInputLine(dialog, FIELD, CONTROL_RUN), static_cast<int>(strlen(after))) << keys;
    EXPECT_EQ(field.text, after) << keys;
  }
}

TEST_F(Controls, ButtonsThatOnlyShowTheirFocusNeitherWaitNorCountAsResponseTime) {
  buttons.focusedButton = 1;
  for (const ButtonFocusMode mode : {BUTTONS_SHOW_FOCUS, BUTTONS_PRESS_FOCUSED}) {
    buttons.buttonFocusMode = mode;
    EXPECT_EQ(RunButtonBar(dialog, BUTTONS, CONTROL_DRAW_AND_RUN), 0);
    EXPECT_TRUE(console.Shows("► Cancel ◄▄"));
    // Ten seconds pass over the two rounds, and none may count, as nobody was asked anything.
    clock.Advance(5000);
  }
  ui.stopwatch.Stop();
  EXPECT_EQ(ui.stopwatch.TotalSeconds(), 0);
  EXPECT_EQ(console.pausedMilliseconds, 8 * MILLISECONDS_PER_TICK);
}

using MessageBox = UiTest;

TEST_F(MessageBox, AsksAndTimesTheAnswerAcrossMidnight) {
  // A leaving key as an earlier control may have left it. The box must still open on the button it
  // was given, number 1, No. Tab then wraps to Yes, and the blank presses it, giving 0.
  ui.keyboard.controlLeavingKey = KEY_TAB;
  ThenPicture({28, 3, 52, 10}, R"(
 ┌────────────────────┐
 │                    │
 │    Virus found.    │
 │      Cure it?      │
 │                    │
 │     Yes ▄  ►No◄▄   │
 │     ▀▀▀▀▀   ▀▀▀▀   │
 └────────────────────┘
)");
  clock.Set({{1997, 1, 1}, {23, 59, 50}});
  console.Then([&] { clock.Set({{1997, 1, 2}, {0, 0, 10}}); });
  console.Then([&] { clock.Advance(20'000); }).Type("<Tab> ");
  EXPECT_EQ(TextMessageBox(ui, {3, CENTRED, {"Virus found.", "     Cure it?     "}, {" Yes ", " No "}, 2, 1}),
            0);
  // Time after the answer does not count: the total must stay at 20.
  clock.Advance(7000);
  ui.stopwatch.Stop();
  EXPECT_EQ(ui.stopwatch.TotalSeconds(), 20);
  EXPECT_EQ(console.Text(), std::string(SCREEN_ROWS, '\n'));
}

TEST_F(MessageBox, GivesNoButtonUnlessOneWasChosen) {
  console.Type("<Esc>");
  EXPECT_EQ(TextMessageBox(ui, {}), NO_BUTTON);
  EXPECT_EQ(TextMessageBox(ui, {.wait = false}), NO_BUTTON);
  // No memory for a window. No key is queued for the next call, so it has to return without
  // waiting for one.
  ui.windows.freeMemory = 0;
  EXPECT_EQ(TextMessageBox(ui, {}), NO_BUTTON);
  EXPECT_EQ(TextMessageBox(ui, {.wait = false}), NO_BUTTON);
  EXPECT_EQ(console.pausedMilliseconds, 2 * 3 * MILLISECONDS_PER_TICK);
}

TEST_F(MessageBox, KeepsALongLineAndSixButtonsOnTheScreen) {
  // Row 22, column 50 leaves no room for 103 characters, yet the end of the line must be on the
  // screen. Seven buttons are given and six kept: Left wraps from the first to 6, whose index is
  // 5.
  console.Expect("xxxEND").Type("<Left>").Expect("►6◄▄  ").ClickOn("6");
  EXPECT_EQ(
      TextMessageBox(
          ui, {22, 50, {std::string(100, 'x') + "END"}, {" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 "}}),
      5);
}

TEST_F(MessageBox, BreaksALongLineBetweenItsWords) {
  // 3 + 60 + 10 = 73 characters; the break comes at the blank after them, so the path stays whole.
  const std::string path = "C:\\" + std::string(60, 'A') + "\\TWICE.COM";
  ThenPicture({0, 1, 79, 3}, R"(
  │                                                                           │
  │ C:\AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\TWICE.COM │
  │                      was put back as it was before.                       │
)")
      .Type("<Enter>");
  EXPECT_EQ(TextMessageBox(ui, {.row = 0, .messageLines = {path + " was put back as it was before."}}), 0);
}

// A path alone on its line, with no blank to break at, keeps its file's name whole.
TEST_F(MessageBox, BreaksALongPathAfterABackslash) {
  // 3 + 70 + 9 = 82 characters, more than a screen row. The first line takes 74, up to and
  // including the last backslash, and the name goes below.
  const std::string path = "C:\\" + std::string(70, 'A') + "\\GAME.COM";
  ThenPicture({0, 1, 79, 3}, R"(
 │                                                                            │
 │ C:\AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\ │
 │                                  GAME.COM                                  │
)")
      .Type("<Enter>");
  EXPECT_EQ(TextMessageBox(ui, {.row = 0, .messageLines = {path}}), 0);
}

TEST_F(MessageBox, OnlyAHelpButtonOpensHelp) {
  const HelpContext context(ui, "Any");
  console.Type("<Enter>");
  EXPECT_EQ(TextMessageBox(ui, {}), 0);
  // Help does not answer the box: after the message about the help file is closed, the question is
  // still there, and Esc ends it without a button.
  console.Type("<Tab><Enter>")
      .Expect("Could not open TARNBY.HLP.")
      .Type("<Enter>")
      .Expect("Question")
      .Type("<Esc>");
  EXPECT_EQ(TextMessageBox(ui, {.messageLines = {"Question"}, .messageButtons = {OK_BUTTON, HELP_BUTTON}}),
            NO_BUTTON);
}

}  // namespace
}  // namespace kavalon
