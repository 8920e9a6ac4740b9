/*
 * Builds the text of a record and appends it to the log, which is opened anew for every write. The
 * size is checked at that opening, before the text is added, so a log may end up longer than its
 * limit by the last text written. The next write then moves it over the backup and starts a new
 * one.
 */
#include "monitor/events/monitor_log.h"

#include "base/format.h"
#include "platform/dos/files.h"

namespace kavalon::ostrel {
namespace {

constexpr size_t DRIVE_NAME_LENGTH = 2;
constexpr std::string_view LABEL_FILLER = "\xFF\xFF\xFF\xFF";

std::string_view StatusText(MonitorEventStatus status) {
  switch (status) {
    case EVENT_FILE_VACCINATED: return "File Vaccinated.";
    case EVENT_UNABLE_TO_VACCINATE: return "Unable To Vaccinate.";
    case EVENT_INFECTED: return "...";
    case EVENT_ACCESS_DENIED: return "Access denied. ";
    case EVENT_USER_ALLOWED: return "Scanning aborted by user.";
    case EVENT_NO_VACCINE: return "Vaccine not available for this virus.";
    case EVENT_BOOT_VACCINATED: return "Boot sector vaccinated.";
    // A status without a text still gets its record, with nothing after the label.
    default: return "";
  }
}

std::string RecordText(const MonitorEventRecord& event) {
  const auto& [date, time] = event.time;
  std::string text = "\r\n\r\nTime          :    ";
  // The day comes first: 5 March 2001 is written as 05/03/2001.
  text += Format("%02d/%02d/%04d\xFF     %02d:%02d:%02d\xFF", date.day, date.month, date.year, time.hour,
                 time.minute, time.second);
  // A name of two characters, such as "A:", is a drive; a longer one is a file's path.
  text += event.name.size() > DRIVE_NAME_LENGTH ? "\r\nFileName      :" : "\r\nDriveName     :";
  text.append(LABEL_FILLER).append(event.name);
  text.append("\r\nVirusName     :").append(LABEL_FILLER).append(event.virus);
  return text.append("\r\nStatus        :    ").append(StatusText(event.status));
}

// A log that cannot become the backup goes on growing, so that no record is lost.
DosFile OpenMonitorLog(Dos& dos, const OnlineSettings& settings) {
  const auto open = [&] {
    return DosFile(dos, settings.logFileName, FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING);
  };
  DosFile log = open();
  // With a limit of 1000, a log of 1000 bytes stays and one of 1001 is moved. A limit of zero or
  // less moves any log that is not empty. A log that did not open is returned as it is, for the
  // caller to test.
  if (!log || log.Length() <= std::max(settings.logSizeLimit, 0)) return log;
  log.Close();
  MoveOver(dos, settings.logFileName, settings.backupFileName);
  return open();
}

bool AppendToMonitorLog(Dos& dos, const OnlineSettings& settings, std::string_view text) {
  const DosFile log = OpenMonitorLog(dos, settings);
  if (log) log.Append(AsBytes(text));
  return static_cast<bool>(log);
}

}  // namespace

bool WriteMonitorLogRecord(Dos& dos, const OnlineSettings& settings, const MonitorEventRecord& event) {
  return AppendToMonitorLog(dos, settings, RecordText(event));
}

bool WriteMonitorLogNote(Dos& dos, const OnlineSettings& settings, std::string_view line) {
  return AppendToMonitorLog(dos, settings, "\r\n\r\n" + std::string(line));
}

}  // namespace kavalon::ostrel
