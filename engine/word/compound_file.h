// The OLE2 compound file in which Word 6 and 7 keep a document: sectors, their tables and a directory.
#pragma once

#include <optional>

#include "engine/scan/tracer.h"
#include "engine/word/word_stream.h"

namespace kavalon {

bool IsCompoundFile(Tracer file);

// The file's own "WordDocument" stream, never that of an object embedded in it.
std::optional<StreamLayout> LocateWordDocument(Tracer file);

}  // namespace kavalon
