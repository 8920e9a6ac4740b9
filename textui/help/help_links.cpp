/*
 * Turns the link markers in help lines into a table of links, and paints and selects those links.
 * ParseHelpLinks strips the markers from the lines, so that the columns in the table are those of
 * the text as shown. HighlightHelpLinks and FindHelpLinkAt rely on those columns, and on line
 * numbers that count from the top of the topic. The current link is an index into the whole table,
 * phrases included, but only a HELP_LINK is ever chosen.
 */
#include "textui/help/help_links.h"

#include <algorithm>

#include "textui/text_ui.h"

namespace kavalon {
namespace {

// The sign and the brace.
constexpr size_t OPENING_LENGTH = 2;

// The position of the next "?{" or "@{".
size_t FindOpening(const std::string& text, size_t from) {
  // npos is the largest size_t, so the minimum is the nearer opening, and npos only when both are
  // missing.
  return std::min(text.find("?{", from), text.find("@{", from));
}

// Takes a "[target]" out of the text at that position, when one stands there.
std::optional<std::string> TakeTarget(std::string& text, size_t at) {
  if (at >= text.size() || text[at] != '[') return std::nullopt;
  // A brace before the closing bracket means that this is ordinary text, perhaps with a marker
  // inside, and it stays as it is.
  const size_t end = text.find_first_of("]{", at);
  if (end == std::string::npos || text[end] != ']') return std::nullopt;
  std::string target = text.substr(at + 1, end - at - 1);
  text.erase(at, end - at + 1);
  return target;
}

// Skips phrases and stops at either end without wrapping round. The direction must not be 0, or a
// phrase at the start would hold the loop for ever.
std::optional<int> FindLink(const std::vector<HelpLink>& links, int from, int direction) {
  for (int i = from; i >= 0 && i < static_cast<int>(links.size()); i += direction) {
    if (links[i].kind == HELP_LINK) return i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> HelpLinks::Neighbour(int direction) const {
  return current ? FindLink(links, *current + direction, direction) : std::nullopt;
}

// "See ?{Keys}[kbd] now" becomes "See Keys now", with a link at column 4, length 4 and target
// "kbd". Without the bracket the target would be "Keys" itself. The limit is for the whole vector,
// which the lines of a topic share, and phrases count towards it.
void ParseHelpLine(std::string& text, int line, std::vector<HelpLink>& links, size_t limit) {
  for (size_t at = FindOpening(text, 0); at != std::string::npos && links.size() < limit;
       at = FindOpening(text, at)) {
    const size_t closing = text.find('}', at);
    if (closing == std::string::npos) return;
    const std::string shown = text.substr(at + OPENING_LENGTH, closing - at - OPENING_LENGTH);
    if (shown.empty()) {
      // An empty marker stays in the text; moving on to its brace keeps the search from finding it
      // again.
      at = closing;
      continue;
    }
    // The sign has to be read before the replacement below overwrites it.
    HelpLink link = {line, static_cast<int>(at), static_cast<int>(shown.size()),
                     text[at] == '?' ? HELP_LINK : HELP_PHRASE};
    text.replace(at, closing - at + 1, shown);
    at += shown.size();
    if (link.kind == HELP_LINK) link.target = TakeTarget(text, at).value_or(shown);
    links.push_back(link);
  }
}

HelpLinks ParseHelpLinks(std::vector<std::string>& lines) {
  HelpLinks table;
  for (int line = 0; std::string & text : lines) {
    ParseHelpLine(text, line++, table.links, MOST_HELP_LINKS);
    // Cut only after parsing, since markers and targets take no room on the screen.
    text = text.substr(0, HELP_TEXT_WIDTH);
  }
  // If the width is 70, a link of 10 at column 66 keeps 4 characters, while one at column 72 gets
  // -2 and is erased below.
  for (HelpLink& link : table.links) link.length = std::min(link.length, HELP_TEXT_WIDTH - link.column);
  std::erase_if(table.links, [](const HelpLink& link) { return link.length <= 0; });
  // Chosen after the erasure, which shifts the indexes.
  table.current = FindLink(table.links, 0, 1);
  return table;
}

void HighlightHelpLinks(const HelpLinks& links, int topLine, const WindowRecord& window) {
  const HelpLinkColours& colours = window.ui.colours.helpLinks;
  const CellArea interior = window.Interior();
  for (int index = 0; const HelpLink& link : links.links) {
    // The index also advances for phrases, to stay in step with current. An empty current equals
    // no index.
    const bool isCurrent = links.current == index++;
    const uint8_t attribute = link.kind == HELP_PHRASE ? colours.phrase
                              : isCurrent              ? colours.current
                                                       : colours.link;
    const int row = interior.top + link.line - topLine;
    const int first = interior.left + link.column;
    // A link on a line scrolled out of view has a row outside the interior, so the loop ends
    // before it paints a cell.
    for (int column = first; column < first + link.length && interior.Contains(column, row); ++column) {
      RecolourCell(window.ui, row, column, attribute);
    }
  }
}

// The line is one of the topic, not a screen row. On a miss the current link stays as it was.
bool FindHelpLinkAt(HelpLinks& links, int line, int windowColumn) {
  const auto found = std::find_if(links.links.begin(), links.links.end(), [&](const HelpLink& link) {
    return link.kind == HELP_LINK && link.line == line && windowColumn >= link.column &&
           windowColumn <= link.column + link.length;
  });
  if (found == links.links.end()) return false;
  links.current = found - links.links.begin();
  return true;
}

}  // namespace kavalon
