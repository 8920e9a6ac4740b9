// The macro viruses of the data file: known by the length and the start of one macro, removed by name.
#pragma once

#include <optional>

#include "engine/word/word_template.h"

namespace kavalon {

struct MatchedMacroVirus {
  size_t index = 0;  // in the data file
  uint16_t textLength = 0;
  MacroVirus virus;
};

// Texts are compared as they are stored, encrypted or not.
std::optional<MatchedMacroVirus> MatchMacroViruses(NamedCure& cure, const WordTemplate& file);

// Leaves the user's own macros, unless the virus cannot be told from them by name. False when it cannot be
// done.
bool RemoveMacroVirus(WordTemplate& file, const MatchedMacroVirus& matchedMacroVirus);

}  // namespace kavalon
