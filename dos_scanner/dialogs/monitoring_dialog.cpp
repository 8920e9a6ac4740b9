/*
 * Shows the resident monitor's settings in one dialog and stores them in the MonitorConfiguration
 * when the user accepts. MonitoringControls owns the controls, and two functions convert between
 * them and the configuration, mostly by using radio positions as enum values. While the dialog
 * runs, its event handler steers the focus through NextFocus and notes whether Apply was pressed.
 * Apply needs a monitor that takes settings, and pushes the configuration to it after it has been
 * stored.
 */
#include <array>
#include <string_view>

#include "dos_scanner/dialogs/dialog_parts.h"
#include "dos_scanner/dialogs/monitor_dialogs.h"
#include "textui/controls/message_box.h"
#include "textui/help/help.h"
#include "textui/windows/frames.h"

namespace kavalon::tarnby {
namespace {

constexpr int ROW_COUNT = MonitorSettingsFile::ACTIVITY_COUNT;

// The values are positions in InTabOrder, with the rows starting at 5 and the buttons right after
// them. A control added there needs its place here too.
enum Control { ACTIVITY, BEEP, DISPLAY, LOG_EVENTS, LOG_FILE, FIRST_ROW, BUTTONS = FIRST_ROW + ROW_COUNT };
enum Button { APPLY };

// The Activity group's first item; the levels follow it.
constexpr int DISABLED_ITEM = 0;
// Indexed by the selected Activity item, so the texts must follow the order of that group,
// Disabled first.
constexpr std::string_view LEVEL_STATUS[] = {
    "Virus prevention disabled \xB3", "Check for viral activity \xB3",
    "Monitor viral like activity for files run \xB3", "Monitor viral like activity for files accessed \xB3"};

constexpr int HEADS_ROW = 10;
// The labels end just before this column.
constexpr int LABELS_END = 44;
constexpr std::string_view ROW_LABELS[ROW_COUNT] = {
    "          Partition table write:",         "          Hard disk boot sector write:",
    "          Floppy disk boot sector write:", "        Hard disk low level formatting:",
    "       Floppy disk formatting:",           "Modification of executable files:"};

struct ResponseColumn {
  int column;
  std::string_view head;
};
constexpr ResponseColumn RESPONSE_COLUMNS[] = {{47, "Ask"}, {53, "Yes"}, {59, "No!"}};

// The mode is the index of the chosen Beep item, so the items must stand in the order of BeepMode.
// Any mode not tested here is silent.
void PlayBeepTest(TextUi& ui, int mode) {
  if (mode == BEEP_STANDARD) {
    for (const int hertz : {700, 800, 700}) SoundTone(ui, hertz, 1);
  } else if (mode == BEEP_HIGH) {
    for (const int hertz : {1500, 2000, 1500}) SoundTone(ui, hertz, 1);
  } else if (mode == BEEP_SINGLE) {
    SoundTone(ui, 600, 3);
  }
}

CheckGroup RadioColumn(int column, const char* caption, std::initializer_list<const char*> texts) {
  CheckGroup group = {.kind = CONTROL_RADIOS, .caption = caption};
  // Items go downwards from row 2, in the order of the texts.
  for (int row = 2; const char* text : texts) group.items.push_back({text, row++, column});
  return group;
}

CheckGroup RadioPair(int row, const char* first, const char* second) {
  return {.kind = CONTROL_RADIOS, .items = {{first, row, 43}, {second, row, 54}}};
}

struct MonitoringControls {
  explicit MonitoringControls(TextUi& ui)
      : buttons(ButtonRow(ui, 19, 3, 16, {"    Apply   ", "     Ok     ", "   Cancel   ", "    Help    "})) {
    // The member initialisers have already built the groups when this body runs, so it only adds
    // the hooks. They capture `ui`, which must outlive the controls.
    activity.checkGroupHook = [&ui](int item) { ShowStatusLine(ui, LEVEL_STATUS[item]); };
    beep.checkGroupHook = [&ui](int mode) { PlayBeepTest(ui, mode); };
    for (int row = HEADS_ROW + 1; CheckGroup & group : responses) {
      // Up and Down are taken away from the group because NextFocus uses them to move between the
      // rows.
      group = {.kind = CONTROL_RADIOS, .arrowsUpDownInGroup = false};
      for (const ResponseColumn& response : RESPONSE_COLUMNS)
        group.items.push_back({"", row, response.column});
      ++row;
    }
  }

  // The result points to members of this object, which must stay in place while the dialog uses
  // it.
  std::vector<DialogControl> InTabOrder() {
    std::vector<DialogControl> controls = {&activity, &beep, &display, &logEvents, &logFile};
    for (CheckGroup& group : responses) controls.emplace_back(&group);
    controls.emplace_back(&buttons);
    return controls;
  }

  bool Disabled() const { return activity.Selected() == DISABLED_ITEM; }

  CheckGroup activity =
      RadioColumn(4, " Activity ", {"Disabled      ", "Minimal       ", "Optimal       ", "Comprehensive "});
  CheckGroup beep = RadioColumn(26, " Beep ", {"Standard ", "High     ", "Single   ", "Disable  "});
  CheckGroup display = RadioPair(2, "Color ", "Mono ");
  CheckGroup logEvents = RadioPair(5, "Yes ", "No ");
  InputField logFile = {8, 4, MAX_LOG_NAME_LENGTH, INPUT_TEXT, "Log File:"};
  std::array<CheckGroup, ROW_COUNT> responses;
  ButtonGroup buttons;
};

void MonitorSettingsToDialog(const MonitorConfiguration& configuration, MonitoringControls& controls) {
  const MonitorSettingsFile& settings = configuration.monitorSettingsRecord;
  // Item 0 is Disabled, so a level is shown one item further down: level 2 selects item 3.
  controls.activity.Select(configuration.monitoringDisabled ? DISABLED_ITEM : settings.level + 1);
  controls.beep.Select(settings.beep);
  controls.display.Select(settings.monoDisplay ? 1 : 0);
  // Yes is the first button here, so true maps to 0, the reverse of the Mono choice above.
  controls.logEvents.Select(settings.logEvents ? 0 : 1);
  controls.logFile.text = settings.logFileName;
  for (int i = 0; i < ROW_COUNT; ++i) controls.responses[i].Select(settings.responses[i]);
}

void MonitorSettingsFromDialog(const MonitoringControls& controls, MonitorConfiguration& configuration) {
  MonitorSettingsFile& settings = configuration.monitorSettingsRecord;
  configuration.monitoringDisabled = controls.Disabled();
  // With Disabled selected, the subtraction would give -1, so LEVEL_MINIMAL is stored instead. The
  // level held before is not kept.
  settings.level =
      controls.Disabled() ? LEVEL_MINIMAL : static_cast<ActivityLevel>(controls.activity.Selected() - 1);
  settings.beep = static_cast<BeepMode>(controls.beep.Selected());
  settings.monoDisplay = controls.display.Selected() == 1;
  settings.logEvents = controls.logEvents.Selected() == 0;
  settings.logFileName = controls.logFile.text;
  // The button's position is the stored response, so RESPONSE_COLUMNS must keep the order of
  // ActivityResponse.
  for (int i = 0; i < ROW_COUNT; ++i)
    settings.responses[i] = static_cast<ActivityResponse>(controls.responses[i].Selected());
}

void DrawBoxesAndLabels(WindowRecord& window) {
  const uint8_t attribute = window.ui.colours.dialogLabel;
  DrawGroupBox(window, attribute, " Display ", {1, 41, 3, 23});
  DrawGroupBox(window, attribute, " Log events ", {4, 41, 3, 23});
  DrawGroupBox(window, attribute, "", {7, 2, 3, 62});
  // Two more rows than there are activities, for the top and bottom border. The column heads are
  // written onto the top border, so the box has to be drawn before them.
  DrawGroupBox(window, attribute, " Configurations ", {HEADS_ROW, 2, ROW_COUNT + 2, 62});
  for (const ResponseColumn& response : RESPONSE_COLUMNS)
    WindowWriteAt(window, response.column, HEADS_ROW, response.head, attribute);
  // Subtracting the length aligns the labels on the right: one of 33 characters starts at column
  // 44 - 33 = 11 and ends at 43.
  for (int row = HEADS_ROW + 1; const std::string_view label : ROW_LABELS)
    WindowWriteAt(window, LABELS_END - static_cast<int>(label.size()), row++, label, window.colours.text);
}

// The rows are one stop for Tab, and the arrows go round them. With monitoring disabled nothing but the
// level and the buttons matters. The key is NO_KEY after a click.
int NextFocus(const DialogEvent& event, int key, bool disabled) {
  // A click on a control that does not matter leaves the focus where it was. A key swaps between
  // the two useful stops: Tab from the level would lead to Beep and goes to the buttons instead.
  if (disabled && event.nextFocus != ACTIVITY && event.nextFocus != BUTTONS) {
    if (key == NO_KEY) return event.control;
    return event.control == ACTIVITY ? BUTTONS : ACTIVITY;
  }
  const int row = event.control - FIRST_ROW;
  // Controls outside the rows keep the focus change that the dialog proposes.
  if (row < 0 || row >= ROW_COUNT) return event.nextFocus;
  switch (key) {
    case KEY_DOWN: return FIRST_ROW + (row + 1) % ROW_COUNT;
    // ROW_COUNT is added first so that the first row wraps to the last: with six rows, (0 + 6 - 1)
    // % 6 is 5, where a plain -1 would leave the rows.
    case KEY_UP: return FIRST_ROW + (row + ROW_COUNT - 1) % ROW_COUNT;
    case KEY_TAB: return BUTTONS;
    case KEY_SHIFT_TAB: return LOG_FILE;
    default: return event.nextFocus;
  }
}

}  // namespace

void OnlineMonitoringDialog(TextUi& ui, MonitorConfiguration& configuration, DosMonitor& monitor) {
  const TextWindow window =
      OpenTextWindow(ui, {1, 6, 22, 66}, ui.colours.dialog, " On-Line monitoring options ");
  if (!window) return;
  DrawBoxesAndLabels(*window);
  MonitoringControls controls(ui);
  MonitorSettingsToDialog(configuration, controls);

  bool apply = false;
  Dialog dialog{*window, controls.InTabOrder(), "OnlineMonitoring"};
  const bool accepted = RunDialog(dialog, [&](DialogEvent& event) {
    // Replaces the level text that the Activity hook put in the status line.
    if (event.control == ACTIVITY) ShowStatusLine(ui, {});
    event.nextFocus = NextFocus(event, ui.keyboard.lastKey, controls.Disabled());
    // Set anew on every event, so an Apply that was refused does not linger when the user then
    // presses Ok. The message box can appear only after a press of Apply, as the second test is
    // skipped otherwise.
    apply = event.Pressed(APPLY) && RequireRunningMonitor(ui, monitor);
    return apply ? DialogVerdict::ACCEPT : DialogVerdict::AS_USUAL;
  });
  if (!accepted) return;
  MonitorSettingsFromDialog(controls, configuration);
  // Comes after the controls are stored, since the monitor is given the configuration and not the
  // controls.
  if (apply) monitor.PushSettingsToMonitor(configuration);
}

bool RequireRunningMonitor(TextUi& ui, const DosMonitor& monitor) {
  if (monitor.TakesSettings()) return true;
  // A named local, so that the help context lasts until the message box has closed.
  const HelpContext help(ui, "OstrelNotActive");
  TextMessageBox(ui, {.messageLines = {"         OSTREL not active in memory.        "},
                      .messageButtons = {OK_BUTTON, HELP_BUTTON}});
  return false;
}

}  // namespace kavalon::tarnby
