// The open help file, and the topic that a Help button would show.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/files.h"

namespace kavalon {

constexpr const char* HELP_INDEX = "Index";

struct HelpContextStack {
  std::string current;
  std::vector<std::string> saved;
};

struct HelpState {
  DosFile file;
  // Cleared when the file that was found is not a help file.
  bool fileValid = true;
  int topicCount = 0;
  HelpContextStack contexts;
  bool helpButtonsEnabled = false;
  bool helpInUse = false;
};

}  // namespace kavalon
