// Macros that belong to no known virus, but bear a name that viruses use.
#pragma once

#include "engine/word/word_template.h"

namespace kavalon {

// Tells of them, and under EngineSettings::suspiciousMacroCure asks and removes them.
NamedCureResult CheckSuspiciousMacros(NamedCure& cure, WordTemplate& file);

}  // namespace kavalon
