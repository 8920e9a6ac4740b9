/*
 * Runs four modal dialogs that edit DosScannerSettings. For the plain options a ToDialog function
 * fills a struct of controls from the settings, the dialog works on those controls, and the
 * matching FromDialog function stores them back after the user accepts. The dialogs with a list
 * leave it to ListEditor, which edits a copy of the settings' vector. A dialog whose window cannot
 * be opened returns with the settings untouched.
 */
#include "dos_scanner/dialogs/configure_dialogs.h"

#include "base/text.h"
#include "dos_scanner/dialogs/dialog_parts.h"
#include "dos_scanner/dialogs/list_editor.h"
#include "textui/windows/frames.h"

namespace kavalon::tarnby {
namespace {

constexpr int ITEM_COLUMN = 4;
constexpr int NUMBER_DIGITS = 3;
constexpr int REPORT_NAME_FIELD = 12;
// Covers rows 9 to 16, frame included, so the report controls at rows 10, 11, 13 and 15 of
// ScanOptionsToDialog must stay inside it.
constexpr WindowPlace REPORT_BOX = {.top = 9, .left = 2, .height = 8, .width = 28};

// Both states come from the one comparison with SCAN_TYPE_ALL, so exactly one button is on
// whatever the type is.
CheckGroup ScanModeGroup(int row, const char* caption, ScanType type) {
  return {.kind = CONTROL_RADIOS,
          .items = {{" Enhanced            ", row, ITEM_COLUMN, type == SCAN_TYPE_ALL},
                    {" Normal              ", row + 1, ITEM_COLUMN, type != SCAN_TYPE_ALL}},
          .caption = caption};
}

// Relies on Enhanced being item 0 in ScanModeGroup. Any type other than SCAN_TYPE_ALL is shown as
// Normal and comes back as SCAN_TYPE_MODIFIED.
ScanType ScanTypeOf(const CheckGroup& group) {
  return group.Selected() == 0 ? SCAN_TYPE_ALL : SCAN_TYPE_MODIFIED;
}

InputField NumberField(int row, int column, const char* label, int value) {
  return {row, column, NUMBER_DIGITS, INPUT_DIGITS, label, std::to_string(value)};
}

void StoreNumber(const InputField& field, int& value) {
  // A number left alone is not written back, so one too long for the field survives: 1500 cut to
  // "150" still equals the first three digits of the original, and the value stays 1500.
  if (const auto text = EditedText(field, std::to_string(value))) value = LeadingNumber(*text);
}

struct ScanOptionControls {
  CheckGroup action;
  CheckGroup mode;
  CheckGroup report;
  InputField fileName;
  InputField sizeLimit;
};

ScanOptionControls ScanOptionsToDialog(const DosScannerSettings& settings) {
  ScanOptionControls controls = {
      .action = {.items = {{"Cure viruses         ", 2, ITEM_COLUMN, settings.cureViruses},
                           {"Prompt before action ", 3, ITEM_COLUMN, settings.promptBeforeAction}},
                 .caption = " While scanning ",
                 .statusText = "Scan action"},
      .mode = ScanModeGroup(6, " Scan mode ", settings.normalScanType),
      .report = {.items = {{" Generate report     ", 10, ITEM_COLUMN, settings.generateReport},
                           {" Maintain history    ", 11, ITEM_COLUMN, settings.maintainHistory}},
                 .statusText = "Report"},
      .fileName = {13, ITEM_COLUMN, REPORT_NAME_FIELD, INPUT_TEXT, "File name :", settings.reportFileName},
      .sizeLimit = NumberField(15, ITEM_COLUMN, "Size limit ( in KB ):", settings.reportFileSizeInKb)};
  // Set here because ScanModeGroup also serves the schedule dialog, which gives its group no such
  // text.
  controls.mode.statusText = "Scan method";
  return controls;
}

void ScanOptionsFromDialog(const ScanOptionControls& controls, DosScannerSettings& settings) {
  // The items are read by position, so their order must match the one in ScanOptionsToDialog.
  settings.cureViruses = controls.action.items[0].state;
  settings.promptBeforeAction = controls.action.items[1].state;
  settings.normalScanType = ScanTypeOf(controls.mode);
  settings.generateReport = controls.report.items[0].state;
  settings.maintainHistory = controls.report.items[1].state;
  // An untouched name is skipped, so a name longer than the 12 columns of the field keeps its full
  // length.
  if (const auto name = EditedText(controls.fileName, settings.reportFileName))
    SetReportFileName(settings, *name);
  StoreNumber(controls.sizeLimit, settings.reportFileSizeInKb);
}

struct ScheduleControls {
  InputField interval;
  CheckGroup mode;
};

ScheduleControls ScheduleSettingsToDialog(const DosScannerSettings& settings) {
  // The label is empty because ScheduleOptionsDialog writes the caption itself, one row above the
  // field.
  return {NumberField(15, 39, "", settings.scanInterval),
          ScanModeGroup(14, " Scheduled scan mode ", settings.scheduledScanType)};
}

void ScheduleSettingsFromDialog(const ScheduleControls& controls, DosScannerSettings& settings) {
  StoreNumber(controls.interval, settings.scanInterval);
  settings.scheduledScanType = ScanTypeOf(controls.mode);
}

void DrawReportBox(WindowRecord& window) {
  DrawGroupBox(window, window.ui.colours.dialogLabel, " Report ", REPORT_BOX);
  // Two end pieces and width - 2 = 26 pieces between them make 28 columns, so each divider runs
  // from border to border of the box.
  const std::string line = '\xC3' + std::string(REPORT_BOX.width - 2, '\xC4') + '\xB4';
  for (const int row : {12, 14}) WindowWriteAt(window, REPORT_BOX.left, row, line, window.colours.text);
}

// Add and Delete must stay first, since ListEditor recognises them by their index in the group.
std::vector<std::string> ListButtonTexts() {
  return {ADD_BUTTON, DELETE_BUTTON, OK_BUTTON, CANCEL_BUTTON, HELP_BUTTON};
}

}  // namespace

void ScanOptionsDialog(TextUi& ui, DosScannerSettings& settings) {
  const TextWindow window = OpenTextWindow(ui, {4, 16, 18, 49}, ui.colours.dialog, " Scan & report options ");
  if (!window) return;
  DrawReportBox(*window);
  ScanOptionControls controls = ScanOptionsToDialog(settings);
  ButtonGroup buttons = ButtonColumn(ui, 3, 34, 5, {OK_BUTTON, CANCEL_BUTTON, HELP_BUTTON});
  // The dialog gets pointers to the controls, so the user's changes are in `controls` when
  // RunDialog returns.
  Dialog dialog{
      *window,
      {&controls.action, &controls.mode, &controls.report, &controls.fileName, &controls.sizeLimit, &buttons},
      "ScanOptions"};
  if (RunDialog(dialog)) ScanOptionsFromDialog(controls, settings);
}

void ScheduleOptionsDialog(TextUi& ui, DosScannerSettings& settings) {
  const TextWindow window = OpenTextWindow(ui, {4, 3, 18, 74}, ui.colours.dialog, " Schedule options ");
  if (!window) return;
  DrawGroupBox(*window, ui.colours.dialogLabel, "", {13, 31, 4, 24});
  // WindowWriteAt takes the column before the row, the reverse of fields and buttons: this is
  // column 33, row 14.
  WindowWriteAt(*window, 33, 14, "Scan interval in days", ui.colours.dialogLabel);
  ScheduleControls controls = ScheduleSettingsToDialog(settings);
  const ListEditorLayout layout = {.listTitle = " Scheduled scan paths ",
                                   .listWidth = 51,
                                   .inputCaption = " Path - Drive & directory ",
                                   .inputRow = 11,
                                   .inputLength = 50};
  ListEditor editor(*window, layout, ButtonColumn(ui, 2, 59, 3, ListButtonTexts()), MAX_SCHEDULED_PATHS);
  // When Edit returns true it has already replaced the paths, and the interval and mode follow
  // here. On cancel none of the three changes.
  if (editor.Edit(settings.scheduledScanPaths, "SetScheduledScan", {&controls.interval, &controls.mode})) {
    ScheduleSettingsFromDialog(controls, settings);
  }
}

void FilesToScanDialog(TextUi& ui, DosScannerSettings& settings) {
  const TextWindow window = OpenTextWindow(ui, {4, 21, 18, 36}, ui.colours.dialog, " Files to be scanned ");
  if (!window) return;
  // A step of 3 puts the buttons on rows 3, 6, 9, 12 and 15. An entry's column counts from the
  // group's origin, so -10 moves Help to column 23 - 10 = 13.
  ButtonGroup buttons = ButtonColumn(ui, 3, 23, 3, ListButtonTexts());
  // Help stands in the middle, under both columns.
  buttons.entries.back().column = -10;
  ListEditor editor(*window, {.listWidth = 16, .inputRow = 12, .inputLength = FILE_SPEC_LENGTH},
                    std::move(buttons), MAX_INCLUDED_SPECS);
  editor.Edit(settings.includeFileSpecs, "FileExtensions");
}

void FilesToSkipDialog(TextUi& ui, DosScannerSettings& settings) {
  const TextWindow window = OpenTextWindow(ui, {4, 1, 18, 77}, ui.colours.dialog, " Files to be skipped ");
  if (!window) return;
  // The list's title and the input caption stay empty here. The five buttons stand at columns 5,
  // 19, 33, 47 and 61 of row 14.
  ListEditor editor(*window, {.listWidth = 71, .inputRow = 11, .inputLength = 70},
                    ButtonRow(ui, 14, 5, 14, ListButtonTexts()), MAX_EXCLUDED_PATHS);
  editor.Edit(settings.excludeFilePaths, "FilesExcluded");
}

}  // namespace kavalon::tarnby
