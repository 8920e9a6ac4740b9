/*
 * Builds a whole listing as one string and sends it to the printer in a single call. The overload
 * for a file first collects its lines and hands them to the one for a vector, so both share the
 * same paging. Page sets the heading, the indented lines, the filling and the numbered footer in
 * that order.
 */
#include "dos_scanner/viewers/printer_listing.h"

#include <algorithm>
#include <span>

#include "base/format.h"
#include "base/text.h"
#include "dos_scanner/dialogs/dialog_parts.h"
#include "dos_scanner/viewers/text_lines.h"

namespace kavalon::tarnby {
namespace {

constexpr size_t PAGE_WIDTH = 80;
constexpr size_t MARGIN_LINES = 5;  // between a full page's last line and its footer
constexpr size_t FOOTER_INDENT = 37;
constexpr const char* NEW_LINE = "\r\n";

std::string Printable(std::string_view line) {
  std::string text(line.substr(0, line.find('\n')));
  for (char& c : text) {
    // Where char is signed, characters from 0x80 on are negative. Without the cast they would
    // count as control characters and print as dots.
    if (static_cast<unsigned char>(c) < ' ') c = c == '\r' || c == '\t' ? ' ' : '.';
  }
  return text.empty() ? " " : text;
}

// The carriage returns without a line feed, so that the underscores strike the title.
std::string Heading(std::string_view title) {
  // A title of 20 characters is indented by (80 - 20) / 2 = 30. The minimum keeps the unsigned
  // difference from wrapping for a title wider than the page.
  const std::string indent((PAGE_WIDTH - std::min(title.size(), PAGE_WIDTH)) / 2, ' ');
  return indent + Printable(title) + '\r' + indent + std::string(title.size(), '_') + '\n';
}

std::string Page(std::string_view title, std::span<const std::string> lines, size_t pageLength, int number) {
  std::string page = Heading(title);
  for (const std::string& line : lines) page.append(NEW_LINE).append("       ").append(Printable(line));
  // The footer lands on the same row however few lines there are: with a pageLength of 63, 10
  // lines add 53 line breaks and 59 lines add 4.
  for (size_t filled = lines.size(); filled < pageLength; ++filled) page += NEW_LINE;
  return page + std::string(FOOTER_INDENT, ' ') + Format("( %3d )", number) + NEW_LINE + NEW_LINE;
}

}  // namespace

int PageSettingDialog(TextUi& ui, int top, int left, std::string_view label, int value) {
  const TextWindow window = OpenTextWindow(ui, {top, left, 8, 43}, ui.colours.dialog, " Page setting ");
  if (!window) return 0;
  InputField number = {2, 7, 3, INPUT_DIGITS, std::string(label), std::to_string(value)};
  ButtonGroup buttons = ButtonRow(ui, 5, 3, 13, {OK_BUTTON, CANCEL_BUTTON, HELP_BUTTON});
  Dialog dialog{*window, {&number, &buttons}};
  return RunDialog(dialog) ? LeadingNumber(number.text) : 0;
}

void WriteListing(Machine& machine, int linesPerPage, std::string_view title,
                  const std::vector<std::string>& lines) {
  // Zero or a negative number counts as one line, before the conversion to an unsigned type could
  // make it huge.
  const size_t perPage = std::max(linesPerPage, 1);
  std::span<const std::string> rest(lines.begin(), std::find(lines.begin(), lines.end(), ""));
  std::string listing = NEW_LINE;
  // With 58 lines per page, 130 lines give pages of 59, 59 and 12. Without lines there is no page,
  // and just two line breaks are printed.
  for (int number = 1; !rest.empty(); ++number) {
    // A page ends once it holds more than its lines.
    const size_t count = std::min(rest.size(), perPage + 1);
    listing += Page(title, rest.first(count), perPage + MARGIN_LINES, number);
    rest = rest.subspan(count);
  }
  machine.Print(listing + NEW_LINE);
}

void WriteListing(Machine& machine, int linesPerPage, std::string_view title, Dos& dos, std::string_view path,
                  int32_t startOffset) {
  const DosFile file(dos, path, FileAccess::READ);
  // ReadTextLine returns a blank for an empty line, so the stop at the first empty line does not
  // cut a file short.
  std::vector<std::string> lines;
  while (std::optional<std::string> line = ReadTextLine(file, startOffset)) lines.push_back(std::move(*line));
  WriteListing(machine, linesPerPage, title, lines);
}

}  // namespace kavalon::tarnby
