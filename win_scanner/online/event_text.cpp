/*
 * Turns a monitor event's status and time into the texts that a window shows, with a fallback for
 * values that have none.
 */
#include "win_scanner/online/event_text.h"

#include "base/format.h"

namespace kavalon::mirrow {

std::string_view EventActionText(MonitorEventStatus status) {
  switch (status) {
    case EVENT_FILE_VACCINATED: return "File vaccinated successfully.";
    case EVENT_UNABLE_TO_VACCINATE: return "Unable to Vaccinate";
    case EVENT_ACCESS_DENIED: return "Access to file denied.";
    case EVENT_USER_ALLOWED: return "Scanning aborted by the user ";
    case EVENT_NO_VACCINE: return "Vaccine not available for this virus";
    case EVENT_BOOT_VACCINATED: return "Boot Sector vaccinated";
    // A status without a wording gives a single space, not an empty text.
    default: return " ";
  }
}

std::string EventTimeText(const DateTime& time) {
  constexpr size_t MONTH_LETTERS = 3;
  const std::string month = std::string(MonthName(time.date.month)).substr(0, MONTH_LETTERS);
  // A month without a name reads "Error". The year keeps two digits, so 1997 becomes 97.
  return Format("%02d %s %02d - %02d:%02d", time.date.day, month.empty() ? "Error" : month.c_str(),
                time.date.year % 100, time.time.hour, time.time.minute);
}

}  // namespace kavalon::mirrow
