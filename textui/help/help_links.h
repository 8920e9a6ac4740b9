// The links in a help topic's lines: ?{text}, ?{text}[target], and the phrase @{text}.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "textui/windows/window.h"

namespace kavalon {

constexpr size_t MOST_HELP_LINKS = 200;
constexpr int HELP_TEXT_WIDTH = 62;

enum HelpLinkKind {
  HELP_LINK = 1,  // leads to a topic
  HELP_PHRASE,    // only has a colour of its own
};

struct HelpLink {
  // From 0, in the text as it is shown.
  int line = 0;
  int column = 0;
  int length = 0;
  HelpLinkKind kind = HELP_LINK;
  std::string target;
};

struct HelpLinks {
  std::vector<HelpLink> links;
  // Always a HELP_LINK.
  std::optional<int> current;

  // The nearest HELP_LINK after (1) or before (-1) the current one.
  std::optional<int> Neighbour(int direction) const;
};

// Takes the markers out of a line, and adds its links to the table while that has fewer than `limit`.
void ParseHelpLine(std::string& text, int line, std::vector<HelpLink>& links, size_t limit);
// The same for every line, which is then cut to the window's width together with its links.
// The first link is current.
HelpLinks ParseHelpLinks(std::vector<std::string>& lines);

// In a window whose first row shows that line.
void HighlightHelpLinks(const HelpLinks& links, int topLine, const WindowRecord& window);
// Makes the link at that column of the window current.
bool FindHelpLinkAt(HelpLinks& links, int line, int windowColumn);

}  // namespace kavalon
