#include "dos_scanner/viewers/log_viewer.h"

#include <array>

#include "base/format.h"
#include "dos_scanner/dialogs/dialog_parts.h"
#include "dos_scanner/viewers/text_viewer.h"
#include "platform/dos/files.h"
#include "textui/controls/message_box.h"
#include "textui/help/help.h"
#include "textui/windows/frames.h"

namespace kavalon::tarnby {
namespace {

constexpr const char* RANGE_HELP = "ReportRange";
constexpr int DATE_LENGTH = 10;
enum RangeControl { FROM, TO, BUTTONS };
enum RangeButton { FULL, OK };

using Event = std::vector<std::string>;

void ShowDateError(TextUi& ui, const char* invalidPart) {
  const HelpContext help(ui, RANGE_HELP);
  TextMessageBox(ui, {.row = 13,
                      .column = 50,
                      .messageLines = {Format(" Invalid - %s ", invalidPart)},
                      .messageButtons = {OK_BUTTON, HELP_BUTTON}});
}

// False, after the box, when the text is no date.
bool CheckDate(TextUi& ui, std::string_view text) {
  const char* const invalidPart = ParseDateText(text).invalidPart;
  if (invalidPart != nullptr) ShowDateError(ui, invalidPart);
  return invalidPart == nullptr;
}

DialogVerdict CheckDates(TextUi& ui, const std::array<InputField, 2>& dates, DialogEvent& event) {
  if (event.action == DialogAction::LEAVE && event.control != BUTTONS)
    CheckDate(ui, dates[event.control].text);
  const bool accepts =
      event.action == DialogAction::ENTER || (event.action == DialogAction::BUTTON && event.item == OK);
  if (!accepts) return DialogVerdict::AS_USUAL;
  for (const int field : {FROM, TO}) {
    if (CheckDate(ui, dates[field].text)) continue;
    event.nextFocus = field;
    return DialogVerdict::STAY;
  }
  return DialogVerdict::ACCEPT;
}

std::vector<Event> ReadEvents(Dos& dos, std::string_view logPath, const DateRange& range) {
  const DosFile log(dos, logPath, FileAccess::READ);
  std::vector<Event> events;
  std::array<uint8_t, DosMonitorLogRecord::SIZE> bytes{};
  for (int32_t position = 0; log.ReadAt(position, bytes); position += bytes.size()) {
    const DosMonitorLogRecord record = DosMonitorLogRecord::Parse(bytes);
    if (range.Contains(record.time.date)) events.push_back(record.Describe());
  }
  return events;
}

bool WriteEvents(Dos& dos, std::string_view path, const std::vector<Event>& events) {
  std::string text;
  for (const Event& event : events) {
    for (const std::string& line : event) text.append("\r\n ").append(line);
    text += "\r\n";
  }
  return DosFile(dos, path, FileAccess::READ_WRITE, OpenAction::REPLACE).Append(AsBytes(text));
}

void PageEvents(TextUi& ui, const std::vector<Event>& events) {
  const TextWindow window = OpenTextWindow(ui, {3, 4, 17, 72}, ui.colours.viewer.window);
  if (!window) return;
  int shown = 0;
  for (const Event& event : events) {
    for (const std::string& line : event) {
      if (shown++ == window->innerHeight) {
        WindowPrint(*window, window->colours.highlight | BLINK_ATTRIBUTE,
                    "\n  **** Press any key to view more ****");
        GetKey(ui);
        shown = 1;
      }
      WindowPrintf(*window, "\n %s", line.c_str());
    }
  }
  WindowPrint(*window, "\nPress any key to return to Menu...");
  GetKey(ui);
}

}  // namespace

std::optional<DateRange> ReportDateRangeDialog(TextUi& ui) {
  const TextWindow window = OpenTextWindow(ui, {7, 12, 10, 56}, ui.colours.dialog, " Report Date Range ");
  if (!window) return std::nullopt;
  for (const int column : {5, 31}) DrawGroupBox(*window, ui.colours.dialogLabel, "", {2, column, 3, 19});
  const DosDate today = ui.clock.LocalTime().date;
  const std::string todayText = Format("%02d/%02d/%04d", today.day, today.month, today.year);
  std::array<InputField, 2> dates = {{{3, 7, DATE_LENGTH, INPUT_DATE, "From ", todayText},
                                      {3, 32, DATE_LENGTH, INPUT_DATE, "  To ", todayText}}};
  ButtonGroup buttons = ButtonRow(ui, 6, 3, 13, {"   Full   ", OK_BUTTON, CANCEL_BUTTON, HELP_BUTTON});

  Dialog dialog{*window, {&dates[FROM], &dates[TO], &buttons}, RANGE_HELP};
  bool full = false;
  const bool accepted = RunDialog(dialog, [&](DialogEvent& event) {
    full = event.action == DialogAction::BUTTON && event.item == FULL;
    return full ? DialogVerdict::ACCEPT : CheckDates(ui, dates, event);
  });
  if (!accepted) return std::nullopt;
  return DateRange{ParseDateText(dates[FROM].text).date, ParseDateText(dates[TO].text).date, full};
}

bool FilterMonitorLog(TextUi& ui, Dos& dos, std::string_view logPath, std::string_view outPath,
                      const DateRange& range) {
  TextWindow status = OpenTextWindow(ui, {12, 22, 5, 40}, ui.colours.messageBox);
  if (status) WindowPrintCentred(*status, 2, "Filtering log information...");
  ui.console.PaintIfDue();
  const std::vector<Event> events = ReadEvents(dos, logPath, range);
  const bool written = WriteEvents(dos, outPath, events);
  CloseTextWindow(status);
  if (!written) PageEvents(ui, events);
  return written;
}

void ViewMonitorLog(TextUi& ui, Dos& dos, std::string_view logPath, std::string_view tempFilePath) {
  const std::optional<DateRange> range = ReportDateRangeDialog(ui);
  if (!range) return;
  if (FilterMonitorLog(ui, dos, logPath, tempFilePath, *range)) ViewTextFile(ui, dos, tempFilePath);
  DeleteFileForce(dos, tempFilePath);
}

}  // namespace kavalon::tarnby
