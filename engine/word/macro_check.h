// The first row of the NamedCureTable: the macros of Word 6 and 7 templates.
#pragma once

#include "engine/host.h"

namespace kavalon {

class NamedCure;

// Removes a known macro virus, or else suspicious macros. Under EngineSettings::fixDocuments it looks for
// neither, and makes a document of every template with a macro table that is not named as a template.
NamedCureResult CheckWordMacros(NamedCure& cure);

}  // namespace kavalon
