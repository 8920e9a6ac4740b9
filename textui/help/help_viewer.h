// The windows in which help is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textui/help/help_file.h"
#include "textui/help/help_links.h"

namespace kavalon {

// A topic as it is shown.
struct HelpPage {
  std::string title;
  std::vector<std::string> lines;
  HelpLinks links;
};

// None when the help file has no such topic.
std::optional<HelpPage> LoadHelpTopic(const TextUi& ui, std::string_view name, HelpRoom room = {});

// Begins with the topic, else with the index, and returns when the user has closed it.
void RunHelpViewer(TextUi& ui, std::string_view topic);

}  // namespace kavalon
